#pragma once
// The go-to-line dialog. It keeps the number in [Editor] Jump: read when created,
// written unchanged on OK. The caller converts lineText() itself.

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace vornui {

class TDecEdit;

class TFormJump : public QDialog {
    Q_OBJECT

  public:
    explicit TFormJump(QWidget* parent = nullptr);

    // The text as typed (or pasted); it may be empty or no number at all.
    QString lineText() const;

    QLabel* Label1 = nullptr;
    TDecEdit* DecEdit1 = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void ButtonOkClick();
    void ButtonCancelClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Sees every key of the dialog before its controls do; true when it took the key.
    bool FormKeyDown(QObject* target, const QKeyEvent* event);
};

}  // namespace vornui
