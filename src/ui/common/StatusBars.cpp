#include "ui/common/StatusBars.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "ui/common/TStatusBarPanels.h"

namespace vornui {

StatusBars::StatusBars(const QWidget& window, QWidget* parent)
    : window_(window), top_(new TStatusBarPanels(parent)), bottom_(new TStatusBarPanels(parent)) {
    top_->setObjectName(QStringLiteral("StatusBar3"));
    bottom_->setObjectName(QStringLiteral("StatusBar2"));
}

void StatusBars::set(StatusPanel panel, const QString& text) {
    const int i = static_cast<int>(panel);
    bottom_->setPanelText(i, text);
    top_->setPanelText(i, text);
    if (panel == StatusPanel::Notice || panel == StatusPanel::LineCount) {
        layOut();
    }
}

QString StatusBars::text(StatusPanel panel) const {
    return bottom_->panelText(static_cast<int>(panel));
}

void StatusBars::repaintNow() {
    bottom_->repaintNow();
    top_->repaintNow();
}

void StatusBars::layOut() {
    const int w = window_.width();
    // Panels widen to hold a longer text: the last one a notice, the line count the
    // rows of the filter "N 行 / M 行".
    auto holding = [this](StatusPanel panel, int least) {
        return std::max(least, window_.fontMetrics().horizontalAdvance(text(panel)) + 12);
    };
    const int last = holding(StatusPanel::Notice, 40);
    const int count = holding(StatusPanel::LineCount, 70);
    const int widths[TStatusBarPanels::kPanels] = {
        w - 605 - count - last, 30, 70, 70, count, 120, 210, 120, last};
    for (TStatusBarPanels* bar : {bottom_, top_}) {
        for (int i = 0; i < TStatusBarPanels::kPanels; ++i)
            bar->setPanelWidth(i, widths[i]);
    }
}

}  // namespace vornui
