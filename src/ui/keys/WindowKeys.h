#pragma once
// The main window's own keys, seen before the focused control sees them: the close
// keys the menu allows, Home and End to the first and last row, Esc to leave a filter,
// the buttons' access keys, and Enter and Esc swallowed in the drop-down boxes.

#include <QObject>
#include <array>
#include <functional>

class QComboBox;
class QKeyEvent;
class QTableView;

namespace vorn {
struct SearchPlace;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class WindowKeys : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        QTableView& list;
        QWidget& buttons;  // the panel of the buttons and the boxes
        std::array<QComboBox*, 2> boxes;
        // Leaves the row filter; false when none was on.
        std::function<bool()> leaveFilter;
        // A key that moves the cursor restarts the search at the first field.
        vorn::SearchPlace& search;
    };
    // Watches the list and the boxes at once, every control of the window after
    // watchApplication.
    WindowKeys(MainWindowView& view, Parts parts);
    ~WindowKeys() override;
    void watchApplication();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // True: the key was taken.
    bool windowKey(QKeyEvent* e);

    MainWindowView& view_;
    Parts p_;
    bool watchingApplication_ = false;
};

}  // namespace vornui
