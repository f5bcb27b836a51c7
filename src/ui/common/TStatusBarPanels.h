#pragma once
// A status bar of nine fixed-width panels, as the main window shows one at the top
// and one at the bottom. Height 25 when shown (more when the font needs it), 1 when
// hidden. Each panel is named for screen readers by what it shows.
// Private to its folder: the features write the panels through StatusBars.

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
    // The width that shows the panel's text whole in the font in use; 0 when empty.
    int widthForText(int panel) const;
    // Shown: height 25, or what the font needs; hidden: a one-pixel strip.
    void setShown(bool shown);
    bool shownFull() const { return shown_; }
    // Paints now, so progress shows during long work.
    void repaintNow();

  protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void placePanels();

    std::array<QLabel*, kPanels> panels_{};
    bool shown_ = true;
};

}  // namespace vornui
