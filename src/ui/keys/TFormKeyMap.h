#pragma once
// The key map viewer: the key map file or the keyboard dialog's change file as a
// table, in file order or sorted by key, and copied to the clipboard as shown.

#include <QDialog>

#include "logic/keys/key_map_sort.h"

class QPushButton;
class QTimer;
class QTreeWidget;

namespace vornui {

class TFormKeyMap : public QDialog {
    Q_OBJECT
  public:
    explicit TFormKeyMap(QWidget* parent = nullptr);

    // The lines in the order shown: what the copy button puts on the clipboard.
    const vorn::StringList& shownLines() const { return StrListKeyMapClip; }
    bool fileExisted() const { return BoolFileExist; }

    QTreeWidget* ListView1 = nullptr;
    QPushButton* ButtonSort0 = nullptr;
    QPushButton* ButtonSort1 = nullptr;
    QPushButton* ButtonCopyToClip = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QTimer* Timer1 = nullptr;  // the delayed missing-file message

    void SetKeySort0();
    void GetKeySort1();
    void SetKeySort1();
    void ButtonCopyToClipClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void FormShow();
    void Timer1Timer();
    void fillList(const vorn::StringList& lines);

    bool BoolFileExist = false;
    vorn::StringList StrListKeyMap;
    vorn::StringList StrListKeyMapClip;
    vorn::KeyMapGroups groups_;
};

}  // namespace vornui
