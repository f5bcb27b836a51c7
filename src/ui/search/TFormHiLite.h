#pragma once
// The word viewer: the highlight words in use, one per line, read only.

#include <QDialog>

#include "logic/state/viewer_state.h"

class QAction;
class QPlainTextEdit;

namespace vornui {

class TFormHiLite : public QDialog {
    Q_OBJECT
  public:
    TFormHiLite(const vorn::StringList& words, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QAction* MenuClose = nullptr;
    vorn::StringList StrListKeyMap;
    int TabStops = 16;  // dialog units between tab stops

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();
    bool shown_ = false;
};

}  // namespace vornui
