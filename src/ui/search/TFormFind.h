#pragma once
// The search dialog: the word with its history and the search options, forward and
// backward search in the main window's list while the dialog stays open.

#include <QDialog>
#include <QString>
#include <functional>

#include "logic/state/viewer_state.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace vorn {
class IniReader;
}

namespace vornui {

class BoundsKeeper;

class TFormFind : public QDialog {
    Q_OBJECT

  public:
    // `search(forward, word, store)` runs the main window's search for the word; it runs
    // `store` (the word into the history and the settings) unless the user stops it.
    using Search =
        std::function<void(bool forward, const std::u16string& word, std::function<void()> store)>;
    explicit TFormFind(Search search, QWidget* parent = nullptr);
    ~TFormFind() override;

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* ButtonPrev = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonCancel = nullptr;
    // The search options, kept in the settings as they are clicked.
    QCheckBox* CheckRegex = nullptr;
    QCheckBox* CheckMatchCase = nullptr;
    QCheckBox* CheckIgnoreWidth = nullptr;
    QCheckBox* CheckIgnoreKana = nullptr;
    QAction* MenuClose = nullptr;
    QAction* MenuSearchNext = nullptr;
    QAction* MenuSearchPrev = nullptr;

    std::u16string StrSearchValue;
    vorn::StringList StrListKeyMap;

    void ButtonNextClick();
    void ButtonPrevClick();
    void ButtonCancelClick();
    void ReadIniFileValue(const vorn::IniReader& ini);
    void WriteIniFileValue();

  protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormShow();
    void FormDestroy();
    bool FormKeyDown(const QKeyEvent* event);
    void searchFromDialog(bool forward);

    Search search_;
    bool shown_ = false;
    bool placed_ = false;
    BoundsKeeper* bounds_ = nullptr;
};

}  // namespace vornui
