#pragma once
// The filer picker: lists the windows whose titles hold one of four user patterns
// and brings the chosen one to the front. Patterns persist in VornCsv-Title.txt.

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <array>

#include "logic/state/viewer_state.h"

namespace vornui {

class TFormSelectFiler : public QDialog {
    Q_OBJECT
  public:
    explicit TFormSelectFiler(QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QCheckBox*, 4> CheckBox{};  // CheckBox1 ... CheckBox4
    std::array<QLineEdit*, 4> Edit{};      // Edit1 ... Edit4
    QPushButton* ButtonRun = nullptr;
    QPushButton* ButtonGetList = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonInit = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuRun = nullptr;
    QAction* MenuClose = nullptr;

    vorn::StringList StrListTitleName;
    vorn::StringList StrListWindowName;
    vorn::StringList StrListWindowHwnd;
    vorn::StringList StrListKeyMap;

    void ButtonRunClick();
    void ButtonGetListClick();
    void ButtonSaveClick();
    void ButtonInitClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void FormCreate();
    void FormShow();
    void fillWindowList();
    // StrListTitleName from the check boxes and edit fields.
    void titleNamesFromControls();
    bool shownOnce_ = false;
};

}  // namespace vornui
