#pragma once
// The one input guard of long work. While it stands, input to the window the work
// belongs to is held off (no command may act on rows half built), but for what
// reaches the menus: the menu bar, its menus and the right-button menu open, Alt and a
// letter open a menu, and a menu item's command or a key's shortcut runs, to say that
// work is running where it would change what is shown. Esc in the window asks the work
// to stop. A modal dialog the work was started from is held as the window is; other
// windows (dialogs opened meanwhile, menus) take their input as ever.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace vornui {

class EscStops : public QObject {
  public:
    // `onEsc` (may be empty) runs at each Esc, for work that is told rather than asked.
    explicit EscStops(QWidget* window, std::function<void()> onEsc = {});
    ~EscStops() override;
    EscStops(const EscStops&) = delete;
    EscStops& operator=(const EscStops&) = delete;

    bool stopped() const { return stopped_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // True for a widget of the guarded windows other than a menu bar.
    bool held(QObject* watched) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> dialog_;
    std::function<void()> onEsc_;
    bool stopped_ = false;
};

}  // namespace vornui
