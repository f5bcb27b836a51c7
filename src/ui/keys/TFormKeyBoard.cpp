/*
 * Builds the keyboard settings dialog and runs it on StrListKeyMap, a working copy of the key map.
 * Data flows down the window: the category fills the list (SetCommand), the current row fills the
 * key boxes (SetPresentKey), and a choice in a box goes back into the copy and the row
 * (ChangePresentKey). saveChanges compares the copy with the snapshot keyMapRead_, so the two must
 * be set together whenever the copy is taken from the file. FormCreate loads both before the first
 * show, on which FormShow relies.
 */
#include "ui/keys/TFormKeyBoard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "logic/keys/key_board_rules.h"
#include "logic/keys/key_map_file.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "ui/common/DialogFont.h"
#include "ui/common/Dialogs.h"
#include "ui/common/FixedColours.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"
#include "ui/keys/KeyCommands.h"
#include "ui/keys/TFormKeyMap.h"

namespace vornui {

namespace {

// The parent owns the box, so nothing here deletes it.
QComboBox* dropDownList(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// Puts the name of the difference file on a second line under the given sentence.
QString diffFileMessage(const char16_t* first) {
    return qs(first) + QStringLiteral("\r\n") + qs(vorn::kKeyDiffFileName);
}

}  // namespace

TFormKeyBoard::TFormKeyBoard(MainWindowView& main, vorn::KeyMaps& keyMaps)
    : QDialog(main.widget()), main_(main), keys_(keyMaps) {
    setWindowTitle(QStringLiteral("キーボード設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialogFont());

    Label3 = new QLabel(QStringLiteral("カテゴリ(&L)"), this);
    ComboBox1 = dropDownList(this, QStringLiteral("ComboBox1"), {});
    ComboBox1->setMaxVisibleItems(10);
    Label3->setBuddy(ComboBox1);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("コマンド"), QStringLiteral("現在のキー"),
                                QStringLiteral("機能"), QString()});
    const int widths[] = {445, 295, 60, 10};
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    // The chosen command stays plain to see in aqua while the user works in the key
    // boxes; with the focus in the list the selection looks as usual.
    listPalette_ = ListView1->palette();
    // Starts as a copy, so the two palettes that eventFilter swaps differ in nothing but the
    // highlight colours.
    unfocusedPalette_ = listPalette_;
    // Both groups are set because Qt draws from Inactive once the window is no longer the active
    // one; with Active alone the mark would change colour then.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        unfocusedPalette_.setColor(group, QPalette::Highlight, markedRowFill());
        unfocusedPalette_.setColor(group, QPalette::HighlightedText, markedRowText());
    }
    // The list has no focus yet; the first FocusIn brings the usual palette back.
    ListView1->setPalette(unfocusedPalette_);

    Label1 = new QLabel(QStringLiteral("新キー(&N)"), this);
    // The blank entry is index 0 in all four key boxes, and the modifier's name is index 1.
    // SetPresentKey and ButtonClearClick set the boxes by these positions, so the order of the
    // items must stay.
    const QString blank = QStringLiteral(" ");
    ComboBox2 = dropDownList(this, QStringLiteral("ComboBox2"), {blank, QStringLiteral("Shift")});
    ComboBox3 = dropDownList(this, QStringLiteral("ComboBox3"), {blank, QStringLiteral("Ctrl")});
    ComboBox4 = dropDownList(this, QStringLiteral("ComboBox4"), {blank, QStringLiteral("Alt")});
    QStringList keys{blank};
    for (std::u16string_view name : vorn::keyBoardKeyNames())
        keys << qs(name);
    ComboBox5 = dropDownList(this, QStringLiteral("ComboBox5"), keys);
    ComboBox5->setMaxVisibleItems(22);
    // ComboBox2 is the buddy of two labels: both Alt+N and Alt+1 lead to the Shift box.
    Label1->setBuddy(ComboBox2);
    Label2 = new QLabel(QStringLiteral("Shift(&1)"), this);
    Label4 = new QLabel(QStringLiteral("Ctrl(&2)"), this);
    Label5 = new QLabel(QStringLiteral("Alt(&3)"), this);
    Label6 = new QLabel(QStringLiteral("Key(&4)"), this);
    Label2->setBuddy(ComboBox2);
    Label4->setBuddy(ComboBox3);
    Label5->setBuddy(ComboBox4);
    Label6->setBuddy(ComboBox5);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ButtonInitOlviFM = button("ButtonInitOlviFM", QStringLiteral("初期化:olviFM(&I)"));
    ButtonInitMemo = button("ButtonInitMemo", QStringLiteral("初期化:メモ帳 (&J)"));
    ButtonClear = button("ButtonClear", QStringLiteral("ｸﾘｱ(&R)"));
    ButtonOK = button("ButtonOK", QStringLiteral("保存(&O)"));
    ButtonCancel = button("ButtonCancel", QStringLiteral("閉じる(&C)"));
    ButtonDiffToFile = button("ButtonDiffToFile", QStringLiteral("変更分を保存(&S)"));
    ButtonButtonLoadFromFile =
        button("ButtonButtonLoadFromFile", QStringLiteral("変更分を反映(&A)"));
    ButtonShowAll = button("ButtonShowAll", QStringLiteral("全てを表示(&P)"));
    ButtonShowDiff = button("ButtonShowDiff", QStringLiteral("変更分を表示(&D)"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label3);
    top->addWidget(ComboBox1);
    top->addStretch(1);

    auto* keyRow = new QGridLayout;
    keyRow->addWidget(Label1, 0, 0);
    // Runs on through the whole row: the boxes take columns 1 to 4 with their labels beneath, the
    // stretch takes 5 and the three buttons 6 to 8.
    int col = 1;
    for (auto [box, label] : {std::pair{ComboBox2, Label2}, std::pair{ComboBox3, Label4},
                              std::pair{ComboBox4, Label5}, std::pair{ComboBox5, Label6}}) {
        keyRow->addWidget(box, 0, col);
        keyRow->addWidget(label, 1, col);
        ++col;
    }
    keyRow->setColumnStretch(col++, 1);
    keyRow->addWidget(ButtonInitOlviFM, 0, col++);
    keyRow->addWidget(ButtonInitMemo, 0, col++);
    keyRow->addWidget(ButtonClear, 0, col++);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonOK);
    bottom->addWidget(ButtonCancel);
    bottom->addStretch(1);
    for (QPushButton* b :
         {ButtonDiffToFile, ButtonButtonLoadFromFile, ButtonShowAll, ButtonShowDiff}) {
        bottom->addWidget(b);
    }

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(ListView1, 1);
    v->addLayout(keyRow);
    v->addSpacing(8);
    v->addLayout(bottom);

    QWidget* order[] = {ComboBox1,     ComboBox2,        ComboBox3,        ComboBox4,
                        ComboBox5,     ButtonInitOlviFM, ButtonInitMemo,   ButtonClear,
                        ButtonOK,      ButtonCancel,     ButtonDiffToFile, ButtonButtonLoadFromFile,
                        ButtonShowAll, ButtonShowDiff};
    // The list is put between ComboBox1 and ComboBox2 by hand. The loop therefore starts at index
    // 1, with the pair ComboBox2 and ComboBox3; starting at 0 would link ComboBox1 straight to
    // ComboBox2 and undo this.
    setTabOrder(ComboBox1, ListView1);
    setTabOrder(ListView1, ComboBox2);
    for (std::size_t i = 1; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    resize(884, 561);
    setMinimumSize(884, 421);

    // Code that changes the category itself blocks this signal and calls SetCommand when it is
    // ready.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { SetCommand(); });
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
        // Only a choice of the user assigns; SetPresentKey sets the boxes quietly.
        connect(box, &QComboBox::activated, this, [this] { ChangePresentKey(); });
    }
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { SetPresentKey(); });
    // A click on the row already chosen shows its key again over a refused choice.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { SetPresentKey(); });
    connect(ButtonOK, &QPushButton::clicked, this, &TFormKeyBoard::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormKeyBoard::ButtonCancelClick);
    connect(ButtonDiffToFile, &QPushButton::clicked, this, &TFormKeyBoard::ButtonDiffToFileClick);
    connect(ButtonButtonLoadFromFile, &QPushButton::clicked, this,
            &TFormKeyBoard::ButtonButtonLoadFromFileClick);
    connect(ButtonInitOlviFM, &QPushButton::clicked, this, &TFormKeyBoard::ButtonInitOlviFMClick);
    connect(ButtonInitMemo, &QPushButton::clicked, this, &TFormKeyBoard::ButtonInitMemoClick);
    connect(ButtonShowAll, &QPushButton::clicked, this, &TFormKeyBoard::ButtonShowAllClick);
    connect(ButtonShowDiff, &QPushButton::clicked, this, &TFormKeyBoard::ButtonShowDiffClick);
    connect(ButtonClear, &QPushButton::clicked, this, &TFormKeyBoard::ButtonClearClick);

    // Must follow the building of the widgets, since findChildren returns only those that exist
    // now. It searches all levels, so the inner widgets of the list and the boxes are watched too.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);

    // Last, because it fills ComboBox1 and clears ListView1, which must exist by then.
    FormCreate();
}

void TFormKeyBoard::FormCreate() {
    readKeyMapFile();
    if (!keyMapFileFound_) {
        // Without a file the keys in force are the main window's: work on them, so
        // that a save writes the whole map and not an empty one.
        const vorn::KeyMaps& st = keys_;
        // The catalogue steps in when the main window has no keys in force either.
        StrListKeyMap = st.StrListKeyMap.empty() ? st.StrListKeyMapOriginal : st.StrListKeyMap;
    }
    // Taken again after the fallback above, so that changes are measured from the keys the dialog
    // starts with and not from the empty map readKeyMapFile left.
    keyMapRead_ = StrListKeyMap;
    // The categories are derived from the working copy, so it has to be settled first.
    fillCategories();
    ListView1->clear();
    BoolSaveToFile = false;
}

void TFormKeyBoard::readKeyMapFile() {
    StrListKeyMap.clear();
    auto read = vorn::readKeyMapFile(vorn::keyMapFilePath());
    // Three outcomes: a failed read counts as found, a missing file does not, a file that was read
    // does. Counting the failure keeps FormCreate from putting the main window's keys in the place
    // of a file that is there but could not be read. The test of `read` comes first because
    // value() needs a successful result.
    keyMapFileFound_ = !read || read.value().has_value();
    if (!read) {
        report(read.error());
    } else if (read.value()) {
        StrListKeyMap = std::move(*read.value());
    }
    keyMapRead_ = StrListKeyMap;
}

bool TFormKeyBoard::saveChanges() {
    auto saved = vorn::saveKeyMapChanges(vorn::keyMapFilePath(), keyMapRead_, StrListKeyMap);
    if (!saved) {
        // The copy and its snapshot stay untouched on a failure, so the same changes can be saved
        // again later.
        report(saved.error());
        return false;
    }
    // Other viewers' changes are in it now; the next save starts from here.
    StrListKeyMap = std::move(saved.value());
    keyMapRead_ = StrListKeyMap;
    return true;
}

void TFormKeyBoard::fillCategories() {
    // Clearing and the first added item both change the current index, and each change would run
    // SetCommand on a half-filled box. Whoever calls this has to see that FormShow follows.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    for (const auto& name : vorn::keyBoardCategories(StrListKeyMap))
        ComboBox1->addItem(qs(name));
}

void TFormKeyBoard::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Not on a restore from the task bar: the user's place in the list stays.
    if (!e->spontaneous())
        FormShow();
}

void TFormKeyBoard::FormShow() {
    {
        const QSignalBlocker quiet(ComboBox1);
        // Set quietly and followed by an explicit SetCommand, because no signal comes when the
        // index is already 0. An empty box gets -1, whose current text is empty.
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    }
    SetCommand();
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TFormKeyBoard::SetCommand() {
    {
        // Clearing and choosing a row would each set off SetPresentKey; it is called once at the
        // end instead, when the list is complete.
        const QSignalBlocker quiet(ListView1);
        ListView1->clear();
        for (const auto& line :
             vorn::commandsOfCategory(StrListKeyMap, u16(ComboBox1->currentText()))) {
            const vorn::KeyMapLineFields f = vorn::splitKeyMapLine(line);
            // The column order is relied on elsewhere: SetPresentKey reads the key text from
            // column 1 and ChangePresentKey the command id from column 2. The tree owns the item.
            new QTreeWidgetItem(ListView1, {qs(f.caption), qs(f.keyText), qs(f.id), QString()});
        }
        if (ListView1->topLevelItemCount() > 0)
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
    }
    SetPresentKey();
}

void TFormKeyBoard::SetPresentKey() {
    // With no rows the boxes keep what they show.
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (ListView1->currentItem() == nullptr) {
        // Blocked because the signal would call this method again from within itself.
        const QSignalBlocker quiet(ListView1);
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    }
    // The key is read from the row's cell, not from StrListKeyMap, so whatever changes a key has
    // to update the cell as well.
    const vorn::KeyBoxes boxes = vorn::keyBoxesFromKeyText(u16(ListView1->currentItem()->text(1)));
    ComboBox2->setCurrentIndex(boxes.shift ? 1 : 0);
    ComboBox3->setCurrentIndex(boxes.ctrl ? 1 : 0);
    ComboBox4->setCurrentIndex(boxes.alt ? 1 : 0);
    // A hand-edited key the box does not offer ("Space") shows as no key rather than
    // as the key of the row seen before, which a modifier change would then assign.
    const int at = boxes.keyName.empty() ? 0 : ComboBox5->findText(qs(boxes.keyName));
    // findText gives -1 for a name that is not offered; -1 and 0 both end at the blank entry.
    ComboBox5->setCurrentIndex(at > 0 ? at : 0);
}

// Passes the row's command id and the texts of the four boxes to the rule of the same name, which
// answers with a message or a new key text. After a message the row keeps its old key while the
// boxes still show the refused choice, until SetPresentKey runs again.
void TFormKeyBoard::ChangePresentKey() {
    QTreeWidgetItem* row = ListView1->currentItem();
    if (row == nullptr && ListView1->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(ListView1);
        row = ListView1->topLevelItem(0);
        ListView1->setCurrentItem(row);
    }
    // Without a row the id is empty; the row is then left alone below as well.
    const std::u16string id = row ? u16(row->text(2)) : std::u16string();
    const vorn::KeyAssignment a = vorn::ChangePresentKey(
        StrListKeyMap, id, u16(ComboBox2->currentText()), u16(ComboBox3->currentText()),
        u16(ComboBox4->currentText()), u16(ComboBox5->currentText()));
    if (!a.message.empty()) {
        dialogs().showMessage(this, qs(a.message));
        return;
    }
    // Keeps the cell in step with the assignment, since SetPresentKey shows the key from there.
    if (a.assigned && row != nullptr)
        row->setText(1, qs(a.keyText));
}

void TFormKeyBoard::ButtonClearClick() {
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        box->setCurrentIndex(0);
    // Setting an index from code does not emit activated, so the assignment has to be asked for.
    // One call after all four boxes are blank also avoids trying the combinations in between.
    ChangePresentKey();
}

void TFormKeyBoard::ButtonOKClick() {
    if (!saveChanges())
        return;  // stays open: closing would lose the edits the file did not take
    accept();
}

void TFormKeyBoard::ButtonCancelClick() {
    // Closes as accepted once initialise or apply has set the flag, even though the user pressed
    // the close button.
    if (BoolSaveToFile)
        accept();
    else
        reject();
}

void TFormKeyBoard::ButtonDiffToFileClick() {
    if (!dialogs().askYesNo(this, QStringLiteral("変更分をファイルに上書で保存しますか？")))
        return;
    // Compares the working copy, including edits not saved yet, with the catalogue. The key map
    // file itself is neither read nor written here.
    const vorn::StringList changes =
        vorn::keyMapDifferences(StrListKeyMap, keys_.StrListKeyMapOriginal);
    // report() answers true on a failure, so the success message below is reached only after a
    // good write.
    if (report(vorn::writeKeyMapFile(vorn::sideFilePath(vorn::kKeyDiffFileName), changes)))
        return;
    dialogs().showMessage(this, diffFileMessage(u"ファイルが保存されました"));
}

void TFormKeyBoard::ButtonButtonLoadFromFileClick() {
    if (!dialogs().askYesNo(this,
                            QStringLiteral("変更分のファイルを反映して、ファイルに保存しますか？")))
        return;
    auto read = vorn::readKeyMapFile(vorn::sideFilePath(vorn::kKeyDiffFileName));
    if (!read) {
        report(read.error());
    } else if (!read.value()) {
        // A successful read without a value means that there is no such file, which gets a message
        // of its own instead of an error.
        dialogs().showMessage(this, diffFileMessage(u"ファイルがありません"));
    } else if (const auto refusal = vorn::applyKeyMapDifferences(StrListKeyMap, *read.value())) {
        dialogs().showMessage(this, qs(*refusal));
    } else {
        // The flag and the success message depend on the save; a failure has already been shown by
        // saveChanges.
        if (saveChanges()) {
            BoolSaveToFile = true;
            dialogs().showMessage(this, diffFileMessage(u"ファイルを読み込み反映しました"));
        }
    }
    // Runs after each outcome, a refusal or a failed save included, so that the list shows the
    // working copy as it is now. The first row becomes the current one again.
    SetCommand();
}

void TFormKeyBoard::ButtonInitOlviFMClick() {
    initialise(0);
}

void TFormKeyBoard::ButtonInitMemoClick() {
    initialise(1);
}

void TFormKeyBoard::initialise(int ExeType) {
    if (!dialogs().askYesNo(this,
                            QStringLiteral("設定を初期化して保存します。初期化を実行しますか？")))
        return;
    BoolSaveToFile = true;
    // This replaces the catalogue that the main window's key maps hold, so from here on "changes"
    // means differences from the set chosen now: after an initialise with 1, ButtonDiffToFileClick
    // compares with that set.
    InitKeyMap(main_, keys_, ExeType);
    const vorn::StringList& catalogue = keys_.StrListKeyMapOriginal;
    // The whole catalogue is written, not a merge through saveChanges, because the user asked for
    // all keys to be reset.
    if (report(vorn::writeKeyMapFile(vorn::keyMapFilePath(), catalogue))) {
        // keyMapRead_ keeps its old content here, so a later save still sees the catalogue's keys
        // as changes to write.
        StrListKeyMap = catalogue;  // the file did not take it: work on the set anyway
    } else {
        // Reading the file back sets the working copy and its snapshot together.
        readKeyMapFile();
    }
    // Refilled too: a dialog opened without a key map file had no categories.
    fillCategories();
    FormShow();
}

void TFormKeyBoard::ButtonShowAllClick() {
    showKeyMap(true);
}

void TFormKeyBoard::ButtonShowDiffClick() {
    showKeyMap(false);
}

void TFormKeyBoard::showKeyMap(bool all) {
    // The choice goes into the settings before the viewer is built, as the viewer is not given
    // `all`. A failed write is shown and the viewer opens all the same.
    report(settingsWrites().now(vorn::keys::ShowKeyMapItem::All, all));
    TFormKeyMap viewer(this);
    viewer.exec();
}

// An empty status means success. Returning true for a failure lets callers leave with a plain `if
// (report(...))`.
bool TFormKeyBoard::report(const vorn::Status& s) {
    if (s)
        dialogs().showMessage(this, qs(s->message));
    return s.has_value();
}

bool TFormKeyBoard::eventFilter(QObject* watched, QEvent* e) {
    // Only the palette is swapped; the event goes on to the base class, so the list's focus
    // handling is not disturbed.
    if (watched == ListView1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        ListView1->setPalette(e->type() == QEvent::FocusIn ? listPalette_ : unfocusedPalette_);
    }
    // As the filter sits on the dialog and its children, these keys are caught wherever the focus
    // is, before the focused widget handles them.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const auto mods =
            k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            // Goes through the close button's method so that Escape gives the same result as that
            // button; QDialog's own Escape would reject in each case.
            ButtonCancelClick();
            return true;
        }
        // Enter is swallowed in the boxes and the list: no button runs by default.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // A focused button still gets its Enter, so it can be pressed from the keyboard.
        if (enter && qobject_cast<QPushButton*>(watched) == nullptr)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace vornui
