#pragma once
// The keyboard settings dialog: gives catalogue commands new keys on a working copy
// of the key map file, which reaches the file only through save, initialise and
// apply. The main window rebinds from the file after the dialog closes.

#include <QDialog>
#include <QPalette>

#include "logic/common/result.h"
#include "logic/state/viewer_state.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace vornui {

class MainWindowView;

class TFormKeyBoard : public QDialog {
    Q_OBJECT
  public:
    // The dialog rebuilds the catalogue in `keyMaps` for the set it shows.
    TFormKeyBoard(MainWindowView& main, vorn::KeyMaps& keyMaps);

    // The working copy.
    const vorn::StringList& keyMap() const { return StrListKeyMap; }
    bool savedToFile() const { return BoolSaveToFile; }

    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // category
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* ComboBox2 = nullptr;  // Shift
    QComboBox* ComboBox3 = nullptr;  // Ctrl
    QComboBox* ComboBox4 = nullptr;  // Alt
    QComboBox* ComboBox5 = nullptr;  // key name
    QPushButton* ButtonInitOlviFM = nullptr;
    QPushButton* ButtonInitMemo = nullptr;
    QPushButton* ButtonClear = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonDiffToFile = nullptr;
    QPushButton* ButtonButtonLoadFromFile = nullptr;
    QPushButton* ButtonShowAll = nullptr;
    QPushButton* ButtonShowDiff = nullptr;

    void SetCommand();
    void SetPresentKey();
    void ChangePresentKey();

    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonDiffToFileClick();
    void ButtonButtonLoadFromFileClick();
    void ButtonInitOlviFMClick();
    void ButtonInitMemoClick();
    void ButtonShowAllClick();
    void ButtonShowDiffClick();
    void ButtonClearClick();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void FormCreate();
    void FormShow();
    void readKeyMapFile();
    // Merges the working copy's changes into the file; false (reported) when it failed.
    bool saveChanges();
    void fillCategories();
    void initialise(int ExeType);
    void showKeyMap(bool all);
    // Reports a failed read or write; true when there was one.
    bool report(const vorn::Status& s);

    MainWindowView& main_;
    vorn::KeyMaps& keys_;
    QPalette listPalette_;
    QPalette unfocusedPalette_;
    vorn::StringList StrListKeyMap;
    // What StrListKeyMap started from: a save writes only the commands changed since.
    vorn::StringList keyMapRead_;
    bool BoolSaveToFile = false;
    bool keyMapFileFound_ = false;  // by the last readKeyMapFile (an unreadable file counts)
};

}  // namespace vornui
