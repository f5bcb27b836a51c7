/*
 * Builds the go-to-line dialog, fills its edit from the settings and stores the text again on OK.
 * Keys reach FormKeyDown by two paths: the event filter catches those sent to the edit and the
 * buttons, and keyPressEvent those that arrive at the dialog itself. The dialog does not check
 * that the text is a number.
 */
#include "ui/table/TFormJump.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "ui/common/Dialogs.h"
#include "ui/common/SettingsWrites.h"
#include "ui/controls/TDecEdit.h"

namespace vornui {

TFormJump::TFormJump(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("行へ移動"));

    Label1 = new QLabel(QStringLiteral("行番号(&N)"), this);
    DecEdit1 = new TDecEdit(this);
    DecEdit1->setObjectName(QStringLiteral("DecEdit1"));
    // The buddy makes the label's Alt+N move the focus to the edit.
    Label1->setBuddy(DecEdit1);
    ButtonOk = new QPushButton(QStringLiteral("OK(&O)"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* editRow = new QHBoxLayout;
    editRow->addWidget(Label1);
    editRow->addWidget(DecEdit1, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(ButtonOk);
    buttonRow->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(editRow);
    layout->addStretch(1);
    layout->addLayout(buttonRow);
    setFixedSize(329, 106);

    connect(ButtonOk, &QPushButton::clicked, this, &TFormJump::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormJump::ButtonCancelClick);
    for (QWidget* w : {static_cast<QWidget*>(DecEdit1), static_cast<QWidget*>(ButtonOk),
                       static_cast<QWidget*>(ButtonCancel)}) {
        // A key goes to the focused control first, and one that the control accepts would not
        // reach the dialog's keyPressEvent.
        w->installEventFilter(this);
    }

    const vorn::IniFile ini(vorn::settingsFilePath());
    DecEdit1->setText(QString::fromStdU16String(ini.read(vorn::keys::Editor::Jump)));
}

QString TFormJump::lineText() const {
    return DecEdit1->text();
}

void TFormJump::ButtonOkClick() {
    const vorn::Status written =
        settingsWrites().now(vorn::keys::Editor::Jump, DecEdit1->text().toStdU16String());
    // A Status that holds a value is a failure and carries the message to show.
    if (written) {
        dialogs().showMessage(this, QString::fromStdU16String(written->message));
    }
    // The caller works from lineText(), so a failed write need not stop the jump.
    accept();
}

void TFormJump::ButtonCancelClick() {
    reject();
}

// Focus and selection are set on each showing, so typing replaces the stored number at once.
void TFormJump::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DecEdit1->setFocus(Qt::OtherFocusReason);
    DecEdit1->selectAll();
}

void TFormJump::keyPressEvent(QKeyEvent* event) {
    // The target here is the dialog, not DecEdit1, so only Escape can be taken; Enter goes on to
    // QDialog's own handling.
    if (FormKeyDown(this, event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormJump::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyDown(watched, static_cast<QKeyEvent*>(event))) {
        event->accept();
        // True keeps the key from the control, so it is not acted on twice.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormJump::FormKeyDown(QObject* target, const QKeyEvent* event) {
    // Qt marks keys of the numeric pad with KeypadModifier. Without removing it, an Escape
    // carrying that flag would fail the comparison with NoModifier below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        ButtonCancelClick();
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool shiftCtrlAlt =
        (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    // Enter means OK only in the edit, so that Enter on ButtonCancel does not accept the dialog.
    // For example, plain Enter in DecEdit1 accepts, while Shift+Enter there returns false and is
    // passed on.
    if (enter && !shiftCtrlAlt && target == DecEdit1) {
        ButtonOkClick();
        return true;
    }
    return false;
}

}  // namespace vornui
