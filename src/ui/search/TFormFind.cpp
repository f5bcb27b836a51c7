/*
 * Shows the dialog in which the word and the options of a search are chosen, and passes each
 * search to the function its owner gave. The search buttons, the search menu items and Enter end
 * in searchFromDialog(), which hands over the word with a callback; the word enters the history
 * and the settings only when that callback runs. The option boxes write themselves to the settings
 * when toggled, and the main window's search reads them from there. The constructor builds the
 * widgets and loads the stored values, the first showing sets the place, the key filter and the
 * shortcuts, and the destructor saves the bounds.
 */
#include "ui/search/TFormFind.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "logic/keys/key_map_file.h"
#include "logic/search/search_history.h"
#include "logic/search/search_match.h"
#include "logic/search/search_options.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "ui/common/Dialogs.h"
#include "ui/common/QtText.h"
#include "ui/common/SavedBounds.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/keys/ShortCutBinding.h"

namespace vornui {

namespace k = vorn::keys;

TFormFind::TFormFind(Search search, QWidget* parent)
    : QDialog(parent), search_(std::move(search)) {
    bounds_ = new BoundsKeeper(*this);
    setWindowTitle(QStringLiteral("検索"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック")));
    setMinimumSize(520, 235);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    MenuClose = file->addAction(QStringLiteral("終了(&X)"));
    MenuClose->setObjectName(QStringLiteral("MenuClose"));
    QMenu* searchMenu = bar->addMenu(QStringLiteral("検索(&S)"));
    MenuSearchNext = searchMenu->addAction(QStringLiteral("次を検索(&N) "));
    MenuSearchNext->setObjectName(QStringLiteral("MenuSearchNext"));
    MenuSearchPrev = searchMenu->addAction(QStringLiteral("前を検索(&P)"));
    MenuSearchPrev->setObjectName(QStringLiteral("MenuSearchPrev"));

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1 = new QLabel(QStringLiteral("検索する文字列(&F):"), panel);
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Enter in an editable box would otherwise add the text to the list; here the history changes
    // only through the code below.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(16);
    Label1->setBuddy(ComboBox1);
    // The open list takes the keys itself, so eventFilter() has to watch it to catch its Esc.
    ComboBox1->view()->installEventFilter(this);
    ButtonPrev = new QPushButton(QStringLiteral("前を検索(&P)"), panel);
    ButtonNext = new QPushButton(QStringLiteral("次を検索(&N)"), panel);
    ButtonCancel = new QPushButton(QStringLiteral("閉じる(&C)"), panel);
    // Buttons in a dialog are auto-default, so Enter could press one of them; it is left to
    // FormKeyDown() instead.
    for (QPushButton* b : {ButtonPrev, ButtonNext, ButtonCancel}) {
        b->setAutoDefault(false);
    }
    CheckRegex = new QCheckBox(QStringLiteral("正規表現(&E)"), panel);
    CheckMatchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&A)"), panel);
    CheckIgnoreWidth = new QCheckBox(QStringLiteral("全角と半角を区別しない(&W)"), panel);
    CheckIgnoreKana = new QCheckBox(QStringLiteral("ひらがなとカタカナを区別しない(&K)"), panel);
    auto* checks = new QGridLayout;
    checks->addWidget(CheckRegex, 0, 0);
    checks->addWidget(CheckMatchCase, 0, 1);
    checks->addWidget(CheckIgnoreWidth, 1, 0);
    checks->addWidget(CheckIgnoreKana, 1, 1);

    auto* pv = new QVBoxLayout(panel);
    pv->addWidget(Label1);
    pv->addWidget(ComboBox1);
    pv->addLayout(checks);
    pv->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonPrev);
    buttons->addWidget(ButtonNext);
    buttons->addWidget(ButtonCancel);
    pv->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(panel);
    resize(504, 176);

    namespace o = vorn::keys::Options;
    const std::pair<QCheckBox*, const vorn::BoolKey*> kept[] = {
        {CheckRegex, &o::SearchRegex},
        {CheckMatchCase, &o::SearchMatchCase},
        {CheckIgnoreWidth, &o::SearchIgnoreWidth},
        {CheckIgnoreKana, &o::SearchIgnoreKana}};
    for (const auto& [box, key] : kept) {
        // The settings key doubles as the object name, so each box can be found by the option it
        // keeps.
        box->setObjectName(qs(key->key));
        // `key = key` copies the pointer, as a C++17 lambda cannot capture a structured binding by
        // name. Connected before the stored values are read, which is why ReadIniFileValue()
        // blocks the signals.
        connect(box, &QCheckBox::toggled, this, [this, key = key](bool on) {
            reportSideFile(this, settingsWrites().now(*key, on));
        });
    }

    connect(ButtonNext, &QPushButton::clicked, this, &TFormFind::ButtonNextClick);
    connect(ButtonPrev, &QPushButton::clicked, this, &TFormFind::ButtonPrevClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormFind::ButtonCancelClick);
    connect(MenuSearchNext, &QAction::triggered, this, &TFormFind::ButtonNextClick);
    connect(MenuSearchPrev, &QAction::triggered, this, &TFormFind::ButtonPrevClick);
    connect(MenuClose, &QAction::triggered, this, &TFormFind::ButtonCancelClick);

    // FormCreate: the stored word is emptied, so only a search from the dialog sets it.
    ReadIniFileValue(vorn::IniFile(vorn::settingsFilePath()));
    // Has to follow ReadIniFileValue(), which has put the stored word into the box by now.
    reportSideFile(this, settingsWrites().now(k::Options::SearchWord, u""));
}

TFormFind::~TFormFind() {
    FormDestroy();
}

void TFormFind::ReadIniFileValue(const vorn::IniReader& ini) {
    ComboBox1->clear();
    for (const auto& w : vorn::readSearchHistory(vorn::searchHistoryFilePath())) {
        ComboBox1->addItem(qs(w));
    }
    // Comes after the items: the first item added to an empty box becomes its current text and
    // would replace the word.
    ComboBox1->setEditText(qs(ini.read(k::Options::SearchWord)));
    const vorn::SearchOptions o = vorn::readSearchOptions(ini);
    for (auto [box, on] :
         {std::pair{CheckRegex, o.regex}, std::pair{CheckMatchCase, o.matchCase},
          std::pair{CheckIgnoreWidth, o.foldWidth}, std::pair{CheckIgnoreKana, o.foldKana}}) {
        const QSignalBlocker quiet(box);  // read, not clicked: nothing to write
        box->setChecked(on);
    }
}

// Stores StrSearchValue, which the caller sets first, in the settings and in the history file.
void TFormFind::WriteIniFileValue() {
    vorn::Status s = settingsWrites().now(k::Options::SearchWord, StrSearchValue);
    // The words of every viewer stay: the file is read again as the word is added.
    auto words = vorn::recordSearchWord(vorn::searchHistoryFilePath(), StrSearchValue);
    if (words) {
        // The file may hold words that other viewers added, so the box is filled again from what
        // came back.
        ComboBox1->clear();
        for (const auto& w : words.value()) {
            ComboBox1->addItem(qs(w));
        }
        ComboBox1->setEditText(qs(StrSearchValue));
    } else if (!s) {
        s = words.error();
    }
    reportSideFile(this, s);
}

void TFormFind::searchFromDialog(bool forward) {
    const QString word = ComboBox1->currentText();
    if (word.isEmpty()) {
        dialogs().showMessage(this, qs(vorn::kNoSearchWordText));
        return;
    }
    // Holds the word as it was at the click, so typing during the search does not change what is
    // stored. It also holds `this` and must not run once the dialog is gone; the owner stops the
    // search before that.
    auto store = [this, word] {
        StrSearchValue = u16(word);
        vorn::StringList history;
        // Updates the history from the box itself, so the new word is in the list even when the
        // history file cannot be written.
        for (int i = 0; i < ComboBox1->count(); ++i) {
            history.push_back(u16(ComboBox1->itemText(i)));
        }
        vorn::pushSearchWord(history, StrSearchValue);
        ComboBox1->clear();
        for (const auto& w : history) {
            ComboBox1->addItem(qs(w));
        }
        // clear() emptied the edit text as well, so the word is put back.
        ComboBox1->setEditText(word);
        WriteIniFileValue();
    };
    if (search_) {
        // May return while the search still goes on; `store` runs later, or not at all if the
        // search is stopped or refused.
        search_(forward, u16(word), store);
    } else {
        // With no search function given, the word is stored at once.
        store();
    }
}

void TFormFind::ButtonNextClick() {
    searchFromDialog(true);
}

void TFormFind::ButtonPrevClick() {
    searchFromDialog(false);
}

void TFormFind::ButtonCancelClick() {
    close();
}

void TFormFind::setVisible(bool visible) {
    // Placed before the base class shows the window, so it does not appear elsewhere first.
    // placed_ limits this to the first showing; later ones keep the place the user gave it.
    if (visible && !placed_) {
        placed_ = true;
        placeAtBounds(*this, readBounds(vorn::IniFile(vorn::settingsFilePath()), k::FormFind),
                      {0, 0, 520, 235});
    }
    QDialog::setVisible(visible);
}

void TFormFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again, for example when a minimised window is restored, but FormShow() may
    // run only once.
    if (shown_) {
        return;
    }
    shown_ = true;
    FormShow();
}

void TFormFind::FormShow() {
    // A key press goes to the focused child first, so the filter sits on each child widget to see
    // Esc and Enter before it does. Widgets added after this point are not covered.
    for (QObject* o : findChildren<QWidget*>()) {
        o->installEventFilter(this);
    }
    const vorn::IniFile ini(vorn::settingsFilePath());
    const std::u16string state = ini.read(k::FormFind.State);
    // With another value, or none, the window state is left alone.
    if (state == u"MAX") {
        setWindowState(Qt::WindowMaximized);
    } else if (state == u"MIN") {
        setWindowState(Qt::WindowMinimized);
    }
    ComboBox1->setFocus(Qt::OtherFocusReason);

    auto keyMap = vorn::readKeyMapFile(vorn::keyMapFilePath());
    // Shortcuts are set only if the read succeeded, gave a list and the list has entries;
    // otherwise the menu items go without.
    if (keyMap && keyMap.value() && !keyMap.value()->empty()) {
        StrListKeyMap = std::move(*keyMap.value());
        SetShortCutNew(StrListKeyMap, u"1031", MenuClose);
        SetShortCutNew(StrListKeyMap, u"1102", MenuSearchNext);
        SetShortCutNew(StrListKeyMap, u"1103", MenuSearchPrev);
    }
}

void TFormFind::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // The dialog may have been made without a parent; with one, the focus goes back to it.
    if (parentWidget()) {
        parentWidget()->activateWindow();
        parentWidget()->setFocus();
    }
}

void TFormFind::FormDestroy() {
    // A dialog never shown keeps the bounds of the last one shown.
    if (!shown_) {
        return;
    }
    vorn::IniBatch batch;
    bounds_->write(batch, k::FormFind);
    // Reported without a parent, because this dialog is being destroyed.
    reportSideFile(nullptr, settingsWrites().now(batch));
}

void TFormFind::keyPressEvent(QKeyEvent* event) {
    // Tried before the base class, as QDialog has its own answers to Esc and Enter.
    if (FormKeyDown(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormFind::eventFilter(QObject* watched, QEvent* event) {
    // Esc on the open history list closes the list only: nothing else may see it.
    if (watched == ComboBox1->view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Tested ahead of the general case below, where FormKeyDown() would answer the same Esc by
        // closing the whole dialog.
        ComboBox1->hidePopup();
        return true;
    }
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormFind::FormKeyDown(const QKeyEvent* event) {
    // The keypad modifier is left out of the mask, so Enter on the numeric keypad counts as a
    // plain key. With Shift, Ctrl or Alt held the key is passed on, so Shift+Enter starts no
    // search here.
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::NoModifier) {
        return false;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ButtonNextClick();
            return true;
        default:
            // Printable keys in the word box type text even when a search item is bound
            // to them: the line edit claims them before any shortcut (see the test).
            return false;
    }
}

}  // namespace vornui
