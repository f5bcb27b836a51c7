/*
 * Edits five launcher slots, each a program path and an argument template, in a list with entry
 * fields below it. The list rows are the working copy: FormCreate fills them from the ini file,
 * selecting a row loads the fields, and a change in a field goes straight back into the selected
 * row. ButtonOKClick writes the rows to the settings, while Cancel and Esc drop them. Keys pressed
 * in the fields and keys that reach the dialog both pass through FormKeyDown, and a delegate
 * paints the selected row while the list lacks focus.
 */
#include "ui/launcher/TFormLauncher.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "ui/common/Dialogs.h"
#include "ui/common/FixedColours.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"

namespace vornui {

namespace k = vorn::keys;

namespace {

// Shared by loading the fields, storing edits and saving; these numbers must match the order of
// the cells built in FormCreate.
constexpr int kFileColumn = 1;
constexpr int kOptionsColumn = 2;

// Keeps the selected row marked in aqua while the list has no focus, so the slot being
// edited in the fields below stays visible.
class FocuslessSelectionDelegate final : public QStyledItemDelegate {
  public:
    // The view becomes the parent and so deletes the delegate, as setItemDelegate takes no
    // ownership. The filter on the view is what reports its focus changes.
    explicit FocuslessSelectionDelegate(QAbstractItemView* view)
        : QStyledItemDelegate(view), view_(view) {
        view->installEventFilter(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (view_->hasFocus() || !(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, markedRowFill());
        // The last column is blank, so it gets the fill only. With four columns last is 3, and the
        // text of columns 0 to 2 starts 3 or 6 pixels inside the cell.
        const int last = index.model()->columnCount(index.parent()) - 1;
        if (index.column() != last) {
            QRect text = option.rect;
            text.setLeft(text.left() + (index.column() == 0 ? 3 : 6));
            painter->setPen(markedRowText());
            painter->setFont(option.font);
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == view_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
            // What paint draws depends on the focus, so the viewport is repainted at each change;
            // otherwise the row could keep the look of the earlier state.
            view_->viewport()->update();
        }
        // Not the delegate's own filter: that one takes the watched object for an editor.
        return false;
    }

  private:
    QAbstractItemView* view_;
};

}  // namespace

const QString TFormLauncher::kProgramFilter = QStringLiteral("Exe(*.exe;)|*.exe|All(*.*)|*.*");

// ComboBox2Change cuts an entry at its first colon, so a template itself cannot contain one; the
// text after it is only explanation.
const QStringList TFormLauncher::kHints = {
    QStringLiteral(" "), QStringLiteral("$(FileNameEx):ファイル名"),
    QStringLiteral("$(CurLine):現在行"),
    QStringLiteral("/l $(CurLine) \"$(FileNameEx)\": Meryの場合"),
    QStringLiteral("/J $(CurLine) $(FileNameEx): 秀丸の場合")};

// Signals are connected before FormCreate runs, so selecting the first row there already fills the
// fields. The child widgets must exist before FormCreate and the first FormResize, which use them
// without a null check.
TFormLauncher::TFormLauncher(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("外部プログラム設定"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    Label3 = new QLabel(QStringLiteral("ファイル名(&N)"), this);
    ButtonOpenFile = new QPushButton(QStringLiteral("参照(&B)"), this);
    Label1 = new QLabel(QStringLiteral("Meryの場合 C:\\tool\\Mery.exe"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label3->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("引数(&A)"), this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The access key of this label leads to the template field, not to the hint list beside it.
    Label2->setBuddy(Edit2);
    ButtonOK = new QPushButton(QStringLiteral("OK(&O)"), this);
    ButtonCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    // Enter in a field must not press a button.
    for (QPushButton* b : {ButtonOpenFile, ButtonOK, ButtonCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Fixed places, moved along where the font's texts need more room; the width of
    // the fields follows the window (FormResize).
    for (QLabel* l : {Label1, Label2, Label3})
        l->adjustSize();
    Label3->move(20, 176);
    const QSize browse = ButtonOpenFile->sizeHint();
    ButtonOpenFile->setGeometry(std::max(120, Label3->geometry().right() + 9), 170,
                                std::max(80, browse.width()), std::max(28, browse.height()));
    Label1->move(std::max(215, ButtonOpenFile->geometry().right() + 16), 176);
    Label2->move(20, 242);
    ButtonOK->setGeometry(440, 345, 100, 30);
    ButtonCancel->setGeometry(545, 345, 100, 30);

    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TFormLauncher::ListView1Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TFormLauncher::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TFormLauncher::Edit2Change);
    // The activated signal is sent for user choices only, and also when the same entry is picked
    // again, so a hint can be reapplied after the field was edited.
    connect(ComboBox2, &QComboBox::activated, this, &TFormLauncher::ComboBox2Change);
    connect(ButtonOpenFile, &QPushButton::clicked, this, &TFormLauncher::ButtonOpenFileClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLauncher::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormLauncher::ButtonCancelClick);
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(ComboBox2)}) {
        w->installEventFilter(this);
    }

    FormCreate();
    setMinimumSize(665, 391);
    resize(665, 391);
}

void TFormLauncher::FormCreate() {
    ComboBox2->addItems(kHints);
    ComboBox2->setCurrentIndex(-1);

    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels(
        {QStringLiteral("No"), QStringLiteral("ファイル名"), QStringLiteral("引数"), QString()});
    const int widths[4] = {35, 480, 300, 10};
    for (int c = 0; c < 4; ++c) {
        ListView1->setColumnWidth(c, widths[c]);
    }
    // Keeps the blank last column at its 10 pixels. The widths add up to 825 while the list is 625
    // wide at the starting size, so it scrolls sideways.
    ListView1->header()->setStretchLastSection(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setItemDelegate(new FocuslessSelectionDelegate(ListView1));

    const vorn::IniFile ini(vorn::settingsFilePath());
    // Slot n sits in row n - 1; ButtonOKClick relies on this order when it writes the rows back.
    for (int n = 1; n <= 5; ++n) {
        const auto& keys = k::Launcher[static_cast<std::size_t>(n - 1)];
        ListView1->addTopLevelItem(
            new QTreeWidgetItem(QStringList{QString::number(n), qs(ini.read(keys.FolderFile)),
                                            qs(ini.read(keys.Options)), QString()}));
    }
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ListView1->setFocus();
    ListView1Click();
}

void TFormLauncher::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ListView1->setFocus();
}

void TFormLauncher::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FormResize();
}

void TFormLauncher::FormResize() {
    const int w = width();
    ListView1->setGeometry(20, 12, w - 40, 150);
    Edit1->setGeometry(20, 204, w - 40, 26);
    // The box starts right of its label and ends 20 pixels from the window edge: with hintsLeft at
    // 110 and a width of 665 it is 535 wide.
    const int hintsLeft = std::max(110, Label2->geometry().right() + 9);
    ComboBox2->setGeometry(hintsLeft, 238, w - 20 - hintsLeft, 26);
    Edit2->setGeometry(20, 272, w - 40, 26);
}

void TFormLauncher::ListView1Click() {
    const QList<QTreeWidgetItem*> rows = ListView1->selectedItems();
    if (rows.isEmpty()) {
        return;
    }
    // Setting the text triggers Edit1Change, which writes the same text back into this row. Each
    // field stores its own column only, so loading Edit1 cannot overwrite the template before
    // Edit2 is loaded.
    Edit1->setText(rows.first()->text(kFileColumn));
    Edit2->setText(rows.first()->text(kOptionsColumn));
}

void TFormLauncher::storeInSelectedRow(int column, const QString& text) {
    const QList<QTreeWidgetItem*> rows = ListView1->selectedItems();
    if (!rows.isEmpty()) {
        rows.first()->setText(column, text);
    }
}

void TFormLauncher::Edit1Change(const QString& text) {
    storeInSelectedRow(kFileColumn, text);
}

void TFormLauncher::Edit2Change(const QString& text) {
    storeInSelectedRow(kOptionsColumn, text);
}

void TFormLauncher::ComboBox2Change(int index) {
    if (index < 0 || index >= kHints.size()) {
        return;
    }
    // The template is the part before the first colon; the blank item has none.
    const QString& hint = kHints[index];
    const qsizetype colon = hint.indexOf(QLatin1Char(':'));
    // For the third hint this leaves "$(CurLine)". The whole field is replaced, and the new text
    // reaches the selected row through Edit2Change.
    Edit2->setText(colon < 0 ? QString() : hint.left(colon));
}

void TFormLauncher::ButtonOpenFileClick() {
    const auto chosen = dialogs().openFileName(this, QString(), QString(), kProgramFilter);
    if (chosen && !chosen->isEmpty()) {
        Edit1->setText(*chosen);
    }
}

void TFormLauncher::ButtonOKClick() {
    // A set Status means failure. Only the first one is kept for the message, the remaining values
    // are still written, and the dialog closes either way.
    vorn::Status failed;
    for (int n = 1; n <= 5; ++n) {
        const auto& keys = k::Launcher[static_cast<std::size_t>(n - 1)];
        const QTreeWidgetItem* row = ListView1->topLevelItem(n - 1);
        // Both writes of a slot are made while this list is built, before either result is
        // checked, so a failed path does not hold back its template.
        for (const vorn::Status& s :
             {settingsWrites().now(keys.FolderFile, u16(row->text(kFileColumn))),
              settingsWrites().now(keys.Options, u16(row->text(kOptionsColumn)))}) {
            if (s && !failed) {
                failed = s;
            }
        }
    }
    if (failed) {
        dialogs().showMessage(this, qs(failed->message));
    }
    accept();
}

void TFormLauncher::ButtonCancelClick() {
    reject();
}

void TFormLauncher::keyPressEvent(QKeyEvent* e) {
    // The target here is the dialog, so FormKeyDown takes only Esc; Enter goes on to QDialog,
    // which finds no default button to press.
    if (FormKeyDown(this, e)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFormLauncher::eventFilter(QObject* watched, QEvent* e) {
    // Returning true stops the key here, so it reaches neither the field nor, by way of its
    // parent, keyPressEvent; Esc thus rejects once.
    if (e->type() == QEvent::KeyPress && FormKeyDown(watched, static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

bool TFormLauncher::FormKeyDown(QObject* target, const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        ButtonCancelClick();
        return true;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter in the fields is swallowed: it neither beeps nor presses a button.
    return enter && (target == Edit1 || target == Edit2 || target == ComboBox2);
}

}  // namespace vornui
