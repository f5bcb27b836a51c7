#pragma once
// A status bar of nine fixed-width panels, as the main window shows one at the top
// and one at the bottom. Height 25 when shown, 1 when hidden.

#include <QFrame>
#include <QLabel>
#include <array>

namespace vornui {

class TStatusBarPanels : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kPanels = 9;
    explicit TStatusBarPanels(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    void setPanelWidth(int panel, int width);
    int panelWidth(int panel) const;
    // Shown: height 25; hidden: a one-pixel strip.
    void setShown(bool shown);
    bool shownFull() const { return height_ == 25; }
    // Paints now, so progress shows during long work.
    void repaintNow();

  private:
    std::array<QLabel*, kPanels> panels_{};
    int height_ = 25;
};

}  // namespace vornui
