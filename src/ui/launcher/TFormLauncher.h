#pragma once
// The launcher settings dialog: program path and argument template of the five slots.
// The slots are read when the dialog is made and written only by OK.

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vornui {

class TFormLauncher : public QDialog {
    Q_OBJECT
  public:
    explicit TFormLauncher(QWidget* parent = nullptr);

    // The program chooser's filter, in the program's own "text|patterns|..." form.
    static const QString kProgramFilter;
    // The hint list, in order.
    static const QStringList kHints;

    QTreeWidget* ListView1 = nullptr;  // rows 1 ... 5: "No", program path, template, (blank)
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* ButtonOpenFile = nullptr;
    QLineEdit* Edit1 = nullptr;  // program path of the selected slot
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;  // argument template of the selected slot
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void ListView1Click();
    void Edit1Change(const QString& text);
    void Edit2Change(const QString& text);
    void ComboBox2Change(int index);
    void ButtonOpenFileClick();
    void ButtonOKClick();
    void ButtonCancelClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void FormCreate();
    void FormResize();
    // Key preview; true when the key was taken.
    bool FormKeyDown(QObject* target, const QKeyEvent* e);
    // Stores text into column `column` of the selected row, if a row is selected.
    void storeInSelectedRow(int column, const QString& text);
};

}  // namespace vornui
