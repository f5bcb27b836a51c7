/*
 * Shows a modal picker of windows matched by four switchable title patterns and brings the chosen
 * one to the front. The constructor builds the controls and fills them from the pattern file; the
 * first show lists the windows and binds the shortcuts. Patterns pass from the controls into
 * StrListTitleName only when the list is fetched again or the patterns are saved, and only saving
 * writes them to disk. The window names and handles are kept in two parallel lists, and a row
 * number in the list box is the index into both.
 */
#include "ui/filer/TFormSelectFiler.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "logic/filer/title_patterns.h"
#include "logic/keys/key_map_file.h"
#include "ui/common/FixedColours.h"
#include "ui/common/QtText.h"
#include "ui/filer/WindowSystemAccess.h"
#include "ui/keys/ShortCutBinding.h"

namespace vornui {

namespace {

constexpr int kRowHeight = 19;
// The width each row asks for; being wider than the list as a rule, it lets long titles be
// scrolled sideways.
constexpr int kHorizontalExtent = 3200;

// Rows coloured by selection and focus; the title 2 pixels from the left edge.
class FilerRowDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // 19 high, or what the font in use needs.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // With a font 15 high the row stays at 19; with one 22 high it becomes 23.
        return {kHorizontalExtent, std::max(kRowHeight, option.fontMetrics.height() + 1)};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const QPalette& pal = option.palette;
        QColor back = pal.color(QPalette::Base);
        QColor text = pal.color(QPalette::Text);
        // Selected with the keyboard focus gives the palette's highlight; only one of the two,
        // such as the selected row after focus moved to a button, gives the marked colours.
        if (selected && focused) {
            back = pal.color(QPalette::Highlight);
            text = pal.color(QPalette::HighlightedText);
        } else if (selected || focused) {
            back = markedRowFill();
            text = markedRowText();
        }
        p->fillRect(option.rect, back);
        p->setPen(text);
        p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data().toString());
    }
};

}  // namespace

TFormSelectFiler::TFormSelectFiler(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ファイラー選択"));
    // CustomizeWindowHint drops the default title bar buttons, leaving the title alone; the dialog
    // is closed by its own commands or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(640, 350);
    resize(640, 350);

    auto* bar = new QMenuBar(this);
    MenuFile = bar->addMenu(QStringLiteral("ファイル(&F)"));
    MenuRun = MenuFile->addAction(QStringLiteral("実行(&O)"));
    MenuRun->setObjectName(QStringLiteral("MenuRun"));
    MenuClose = MenuFile->addAction(QStringLiteral("終了(&X)"));
    MenuClose->setObjectName(QStringLiteral("MenuClose"));
    // Shortcuts of the menu work while the dialog is active.
    addAction(MenuRun);
    addAction(MenuClose);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The list does not take ownership of a delegate, so the list is made its parent to have it
    // deleted.
    ListBox1->setItemDelegate(new FilerRowDelegate(ListBox1));
    ListBox1->setUniformItemSizes(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("有効"), this);
    Label2 = new QLabel(QStringLiteral("プログラム名"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    for (int k = 0; k < 4; ++k) {
        CheckBox[k] = new QCheckBox(this);
        CheckBox[k]->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        Edit[k] = new QLineEdit(this);
        Edit[k]->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        Edit[k]->installEventFilter(this);
        grid->addWidget(CheckBox[k], k + 1, 0);
        grid->addWidget(Edit[k], k + 1, 1);
    }
    grid->setColumnStretch(1, 1);

    ButtonRun = new QPushButton(QStringLiteral("実行(&O)"), this);
    ButtonGetList = new QPushButton(QStringLiteral("再取得(&G)"), this);
    ButtonSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    ButtonInit = new QPushButton(QStringLiteral("初期化(&I)"), this);
    ButtonCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonRun, ButtonGetList, ButtonSave, ButtonInit, ButtonCancel}) {
        // No default button; Enter presses the focused one (eventFilter).
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* v = new QVBoxLayout(this);
    v->setMenuBar(bar);
    v->addWidget(ListBox1, 1);
    v->addLayout(grid);
    v->addLayout(buttons);

    connect(ButtonRun, &QPushButton::clicked, this, &TFormSelectFiler::ButtonRunClick);
    connect(MenuRun, &QAction::triggered, this, &TFormSelectFiler::ButtonRunClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFormSelectFiler::ButtonRunClick);
    connect(ButtonGetList, &QPushButton::clicked, this, &TFormSelectFiler::ButtonGetListClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormSelectFiler::ButtonSaveClick);
    connect(ButtonInit, &QPushButton::clicked, this, &TFormSelectFiler::ButtonInitClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(MenuClose, &QAction::triggered, this, &QDialog::reject);

    // Comes last because it writes into the check boxes and fields made above.
    FormCreate();
}

// Slot k of the file goes to check box and field k. The loop indexes entries 0 to 3 directly, so
// it relies on readTitlePatterns giving at least four.
void TFormSelectFiler::FormCreate() {
    StrListTitleName = vorn::readTitlePatterns(vorn::titlePatternFilePath());
    for (int k = 0; k < 4; ++k) {
        const vorn::TitleSlot slot = vorn::titleSlot(StrListTitleName[static_cast<std::size_t>(k)]);
        CheckBox[k]->setChecked(slot.enabled);
        Edit[k]->setText(qs(slot.pattern));
    }
}

// A dialog can be shown more than once; the flag keeps the first fill and the shortcut binding
// from being repeated.
void TFormSelectFiler::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TFormSelectFiler::FormShow() {
    fillWindowList();
    // Both the read and the map inside its result must be present; otherwise StrListKeyMap stays
    // empty and the menu items are left as they are.
    if (auto keyMap = vorn::readKeyMapFile(vorn::keyMapFilePath()); keyMap && keyMap.value()) {
        StrListKeyMap = std::move(*keyMap.value());
    }
    if (!StrListKeyMap.empty()) {
        SetShortCutNew(StrListKeyMap, u"1031", MenuClose);
        SetShortCutNew(StrListKeyMap, u"1711", MenuRun);
    }
}

// Matches against StrListTitleName as it stands, so a caller that wants edited patterns used must
// run titleNamesFromControls first. When the windows cannot be asked for, the list is just empty.
void TFormSelectFiler::fillWindowList() {
    StrListWindowName.clear();
    StrListWindowHwnd.clear();
    if (const auto windows = foundWindows()) {
        for (const vorn::FoundWindow& w : *windows) {
            vorn::EnumWindowsProcFiler(StrListTitleName, w, StrListWindowName, StrListWindowHwnd);
        }
    }
    ListBox1->clear();
    for (const auto& name : StrListWindowName) {
        ListBox1->addItem(qs(name));
    }
    // Selecting the first row lets Enter in the list work without a prior click.
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
    }
}

// Rebuilds all four lines in slot order, switched-off ones included, so that line k keeps
// belonging to field k.
void TFormSelectFiler::titleNamesFromControls() {
    StrListTitleName.clear();
    for (int k = 0; k < 4; ++k) {
        StrListTitleName.push_back(vorn::titleLine(CheckBox[k]->isChecked(), u16(Edit[k]->text())));
    }
}

// Also run by the menu item, a double click and Enter in the list. The dialog closes even when no
// window was chosen or the handle text cannot be parsed.
void TFormSelectFiler::ButtonRunClick() {
    const int row = ListBox1->currentRow();
    // The current row can be unselected, and the index is checked against the handle list before
    // it is used.
    if (ListBox1->count() > 0 && row >= 0 && ListBox1->currentItem()->isSelected() &&
        static_cast<std::size_t>(row) < StrListWindowHwnd.size()) {
        if (const auto h =
                vorn::parseHandleText(StrListWindowHwnd[static_cast<std::size_t>(row)])) {
            bringToFront(*h);
        }
    }
    accept();
}

// Tries the edited patterns on the open windows without writing them to the file.
void TFormSelectFiler::ButtonGetListClick() {
    titleNamesFromControls();
    fillWindowList();
}

void TFormSelectFiler::ButtonSaveClick() {
    titleNamesFromControls();
    // The picker shows no messages; a title file that cannot be written keeps its
    // old patterns, which the next picker shows.
    (void)vorn::writeTitlePatterns(vorn::titlePatternFilePath(), StrListTitleName);
    accept();
}

// Changes only the controls: the window list and the file keep the old patterns until the list is
// fetched again or the patterns are saved.
void TFormSelectFiler::ButtonInitClick() {
    const vorn::StringList defaults = vorn::defaultTitlePatterns();
    for (int k = 0; k < 4; ++k) {
        const vorn::TitleSlot slot = vorn::titleSlot(defaults[static_cast<std::size_t>(k)]);
        CheckBox[k]->setChecked(slot.enabled);
        Edit[k]->setText(qs(slot.pattern));
    }
}

// The fields follow the dialog's width less 105, so 535 at the starting width of 640, and never
// below 0. Qt holds back a hidden widget's resize event until it is shown, so the constructor's
// resize() does not reach this loop before the fields exist.
void TFormSelectFiler::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    for (QLineEdit* edit : Edit) {
        edit->setFixedWidth(std::max(width() - 105, 0));
    }
}

// Sees keys before the list, the buttons and the fields do; returning true keeps them from the
// control and from the dialog's own Enter and Esc handling.
bool TFormSelectFiler::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only Shift, Ctrl and Alt count, because Enter on the keypad carries a keypad modifier of
        // its own and must still pass as alone.
        const bool alone =
            (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
            Qt::NoModifier;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == ListBox1 && enter && alone) {
            ButtonRunClick();
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched); button && enter && alone) {
            // click() emits clicked, so Enter takes the same path as the mouse.
            button->click();
            return true;
        }
        for (QLineEdit* edit : Edit) {
            // Enter and Esc typed in the fields are swallowed.
            if (watched == edit && (enter || k->key() == Qt::Key_Escape)) {
                // Esc alone cancels the dialog; with Shift, Ctrl or Alt it does nothing, and
                // neither does Enter with or without them.
                if (k->key() == Qt::Key_Escape && alone) {
                    reject();
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace vornui
