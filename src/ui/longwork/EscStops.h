#pragma once
// While long work lets events run (on the UI thread, or while it waits for a worker):
// window input is held off (no command may run in the middle) and Esc asks the work
// to stop.

#include <QObject>
#include <functional>

namespace vornui {

class EscStops : public QObject {
  public:
    // `onEsc` (may be empty) runs at each Esc, for work that is told rather than asked.
    explicit EscStops(std::function<void()> onEsc = {});
    ~EscStops() override;
    EscStops(const EscStops&) = delete;
    EscStops& operator=(const EscStops&) = delete;

    bool stopped() const { return stopped_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    std::function<void()> onEsc_;
    bool stopped_ = false;
};

}  // namespace vornui
