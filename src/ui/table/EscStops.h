#pragma once
// While long work on the UI thread lets events run: window input is held off (no
// command may run in the middle) and Esc asks the work to stop.

#include <QObject>

namespace vornui {

class EscStops : public QObject {
  public:
    EscStops();
    ~EscStops() override;
    EscStops(const EscStops&) = delete;
    EscStops& operator=(const EscStops&) = delete;

    bool stopped() const { return stopped_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool stopped_ = false;
};

}  // namespace vornui
