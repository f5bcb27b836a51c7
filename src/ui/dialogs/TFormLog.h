#pragma once
// The log viewer: the start-up log, read only.

#include <QDialog>
#include <QPlainTextEdit>

#include "logic/state/viewer_state.h"

namespace vornui {

class TFormLog : public QDialog {
    Q_OBJECT
  public:
    TFormLog(const vorn::StringList& log, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    int TabStops = 16;  // dialog units between tab stops

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace vornui
