/*
 * Edits a folder name and a column count, and writes them to the settings file only through the
 * save button. The dialog's own place takes a separate path: read in the constructor, applied just
 * before the first show, and written back by the destructor. The fields are filled at the first
 * show, not at construction. The two button flags tell closeEvent that the user has already
 * decided, and one event filter handles Escape and Enter for the dialog, its fields and its
 * buttons.
 */
#include "ui/dialogs/TFormSetting.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <filesystem>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "ui/common/Dialogs.h"
#include "ui/common/QtText.h"
#include "ui/common/SavedBounds.h"
#include "ui/common/SettingsWrites.h"

namespace vornui {

namespace k = vorn::keys;

namespace {
// The trailing delimiter of folder names written here.
const QChar kDelimiter = QLatin1Char('/');

vorn::IniFile settings() {
    return vorn::IniFile(vorn::settingsFilePath());
}
}  // namespace

// resizeEvent uses Edit6 and PageControl1 without a check, so the dialog must not be shown before
// both are made. FormCreate comes last and only reads the saved place.
TFormSetting::TFormSetting(QWidget* parent) : QDialog(parent) {
    bounds_ = new BoundsKeeper(*this);
    setWindowTitle(QStringLiteral("パラメータ設定"));
    // CustomizeWindowHint drops the default title bar buttons; the title hint brings back the bar
    // alone.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(770, 540);

    PageControl1 = new QTabWidget(this);
    // Keeps the tab bar out of the Tab key's round, which then visits only the fields and buttons.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    TabSheet4 = new QWidget(PageControl1);
    PageControl1->addTab(TabSheet4, QStringLiteral("Setting(&1)"));
    Label9 = new QLabel(QStringLiteral("olviFM.exe フォルダ名(&X)"), TabSheet4);
    ButtonOlviFM = new QPushButton(QStringLiteral("参照(&B)"), TabSheet4);
    Edit6 = new QLineEdit(TabSheet4);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->installEventFilter(this);
    // The label's Alt+X works only through a buddy, which receives the focus.
    Label9->setBuddy(Edit6);
    auto* page = new QVBoxLayout(TabSheet4);
    auto* head = new QHBoxLayout;
    head->addWidget(Label9);
    head->addWidget(ButtonOlviFM);
    head->addStretch(1);
    page->addLayout(head);
    page->addWidget(Edit6);
    LabelColumns = new QLabel(QStringLiteral("表示する列数(&N)"), TabSheet4);
    SpinColumns = new QSpinBox(TabSheet4);
    SpinColumns->setObjectName(QStringLiteral("SpinColumns"));
    // The default count is also the smallest. setValue clamps to this range, so a stored number
    // outside it appears as the nearest bound, and saving then writes that bound.
    SpinColumns->setRange(vorn::kFieldColumnsDefault, vorn::kFieldColumnsLimit);
    SpinColumns->installEventFilter(this);
    LabelColumns->setBuddy(SpinColumns);
    auto* columns = new QHBoxLayout;
    columns->addWidget(LabelColumns);
    columns->addWidget(SpinColumns);
    columns->addStretch(1);
    page->addSpacing(12);
    page->addLayout(columns);
    page->addStretch(1);

    ButtonOK = new QPushButton(QStringLiteral("保存(&S)"), this);
    ButtonCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonOK, ButtonCancel, ButtonOlviFM}) {
        // No default button; Enter presses the focused one (eventFilter).
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(PageControl1, 1);
    v->addLayout(buttons);

    plBrowseFolderEx1 = std::make_unique<TplBrowseFolderEx>(this);

    connect(ButtonOlviFM, &QPushButton::clicked, this, &TFormSetting::ButtonOlviFMClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSetting::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormSetting::ButtonCancelClick);
    // The dialog filters its own keys too. Otherwise an Escape that reached it would go to
    // QDialog, which rejects without the close question.
    installEventFilter(this);
    FormCreate();
}

// The body runs while the child widgets still exist, so the bounds can still be taken from a whole
// window.
TFormSetting::~TFormSetting() {
    FormDestroy();
}

void TFormSetting::FormCreate() {
    bButtomOK = false;
    bButtomCancel = false;
    const vorn::IniFile ini = settings();
    const vorn::WindowBounds saved = readBounds(ini, k::FormSetting);
    FormPosLeft = saved.left;
    FormPosTop = saved.top;
    FormPosWidth = saved.width;
    FormPosHeight = saved.height;
    StrFormState = qs(ini.read(k::FormSetting.State));
}

void TFormSetting::setVisible(bool visible) {
    // Only the first show places the window; after a hide, a later show leaves it where the user
    // had moved it.
    if (visible && !placed_) {
        placed_ = true;
        // The first step of the first show, taken before the window is made on the screen.
        placeAtBounds(*this, {FormPosLeft, FormPosTop, FormPosWidth, FormPosHeight},
                      {0, 0, 800, 480});
    }
    QDialog::setVisible(visible);
}

void TFormSetting::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events can come again, for instance after a restore from the minimized state. Filling
    // the fields then would overwrite edits not yet saved.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TFormSetting::FormShow() {
    // A state other than these two, the empty one included, leaves the window at its normal size.
    // Both calls go through setVisible again; placed_ and shownOnce_ are already set, so neither
    // first-show step is repeated.
    if (StrFormState == QStringLiteral("MAX")) {
        showMaximized();
    } else if (StrFormState == QStringLiteral("MIN")) {
        showMinimized();
    }
    const vorn::IniFile ini = settings();
    Edit6->setText(qs(ini.read(k::OlviFMFolder::Name)));
    SpinColumns->setValue(ini.read(k::CsvList::FieldColumns));
}

void TFormSetting::FormDestroy() {
    if (!shownOnce_) {
        return;  // never shown: nothing of its bounds to keep
    }
    vorn::IniBatch batch;
    bounds_->write(batch, k::FormSetting);
    // A failed write loses only the dialog's place; no box at teardown.
    (void)settingsWrites().now(batch);
}

void TFormSetting::ButtonOlviFMClick() {
    // The browser starts from the text as it stands, saved or not. If no folder is chosen, the
    // field keeps that text.
    plBrowseFolderEx1->InitDir = Edit6->text();
    if (plBrowseFolderEx1->Execute()) {
        // The root folder ends in the delimiter already; a second one names no folder.
        QString folder = plBrowseFolderEx1->Directory();
        if (!folder.endsWith(kDelimiter)) {
            folder += kDelimiter;
        }
        Edit6->setText(folder);
    }
}

void TFormSetting::ButtonOKClick() {
    if (Edit6->text().isEmpty()) {
        dialogs().showMessage(this, QStringLiteral("フォルダ名が設定されていません"));
        return;
    }
    // The delimiter is added before the folder is checked: "/opt/fm" becomes "/opt/fm/" in the
    // field and stays so even if the folder turns out to be missing.
    if (!Edit6->text().endsWith(kDelimiter)) {
        Edit6->setText(Edit6->text() + kDelimiter);
    }
    std::error_code ec;
    // With ec given, a failed look, such as one refused for lack of rights, returns false instead
    // of throwing, and is told as a missing folder.
    if (!std::filesystem::is_directory(std::filesystem::path(u16(Edit6->text())), ec)) {
        dialogs().showMessage(this, QStringLiteral("フォルダが在りません"));
        return;
    }
    // Both values go in one batch, so a single status answers for the two.
    vorn::IniBatch batch;
    batch.update(k::OlviFMFolder::Name, u16(Edit6->text()));
    batch.update(k::CsvList::FieldColumns, SpinColumns->value());
    if (const auto s = settingsWrites().now(batch)) {
        // Not saved: say so and stay, rather than close as if it had been.
        dialogs().showMessage(this, qs(s->message));
        return;
    }
    // Set only after the write succeeded, so a failed save still leads to the question when the
    // dialog is closed.
    bButtomOK = true;
    accept();
}

void TFormSetting::ButtonCancelClick() {
    bButtomCancel = true;
    reject();
}

void TFormSetting::closeEvent(QCloseEvent* e) {
    // A No keeps the dialog open. A Yes goes on to QDialog, which rejects, so the caller of exec
    // sees the same result as after Cancel.
    if (!bButtomOK && !bButtomCancel &&
        !dialogs().askYesNo(this, QStringLiteral("設定が保存されませんが、戻りますか？"))) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFormSetting::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Leaves 50 pixels beside the field: a tab widget 770 wide gives 720. Below 50 the difference
    // would be negative, so the width stops at 0.
    Edit6->setFixedWidth(std::max(PageControl1->width() - 50, 0));
}

// Returning true ends the key here. The local k is the key event and hides the alias for the
// settings keys used elsewhere.
bool TFormSetting::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The keypad bit is not among those tested, so Enter on the number pad counts as pressed
        // alone.
        const bool alone =
            (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
            Qt::NoModifier;
        if (k->key() == Qt::Key_Escape && alone) {
            // Through the close question, as the title bar's close does.
            close();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in a field is swallowed and neither saves nor closes. The Escape meant here has a
        // modifier, since a plain one has already returned above.
        if ((watched == Edit6 || watched == SpinColumns) && (enter || k->key() == Qt::Key_Escape)) {
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched); button && enter && alone) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace vornui
