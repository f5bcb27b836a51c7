#pragma once
// The parameter dialog: the folder of the file manager, where olviFM.ini lies, and
// the number of field columns the list shows.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>

#include "ui/controls/TplBrowseFolderEx.h"

namespace vornui {

class BoundsKeeper;

class TFormSetting : public QDialog {
    Q_OBJECT
  public:
    explicit TFormSetting(QWidget* parent = nullptr);
    ~TFormSetting() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* ButtonOlviFM = nullptr;
    QLineEdit* Edit6 = nullptr;
    // The field columns of the list.
    QLabel* LabelColumns = nullptr;
    QSpinBox* SpinColumns = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    std::unique_ptr<TplBrowseFolderEx> plBrowseFolderEx1;

    QString StrFormState;
    int FormPosLeft = 0, FormPosTop = 0, FormPosWidth = 0, FormPosHeight = 0;
    bool bButtomOK = false;
    bool bButtomCancel = false;

    void ButtonOlviFMClick();
    void ButtonOKClick();
    void ButtonCancelClick();

  protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // Also decides whether the destructor saves the bounds: a dialog never shown writes nothing.
    bool shownOnce_ = false;
    bool placed_ = false;
    BoundsKeeper* bounds_ = nullptr;
};

}  // namespace vornui
