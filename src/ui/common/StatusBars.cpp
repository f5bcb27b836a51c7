#include "ui/common/StatusBars.h"

#include <QWidget>
#include <algorithm>

#include "ui/common/TStatusBarPanels.h"

namespace vornui {

StatusBars::StatusBars(const QWidget& window, QWidget* parent)
    : window_(window), top_(new TStatusBarPanels(parent)), bottom_(new TStatusBarPanels(parent)) {
    top_->setObjectName(QStringLiteral("StatusBar3"));
    bottom_->setObjectName(QStringLiteral("StatusBar2"));
    top_->setAccessibleName(QStringLiteral("上部ステータスバー"));
    bottom_->setAccessibleName(QStringLiteral("下部ステータスバー"));
}

QWidget& StatusBars::topWidget() {
    return *top_;
}

QWidget& StatusBars::bottomWidget() {
    return *bottom_;
}

void StatusBars::setShown(bool top, bool shown) {
    (top ? top_ : bottom_)->setShown(shown);
}

void StatusBars::set(StatusPanel panel, const QString& text) {
    const int i = static_cast<int>(panel);
    const int before = bottom_->widthForText(i);
    bottom_->setPanelText(i, text);
    top_->setPanelText(i, text);
    if (bottom_->widthForText(i) != before) {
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
    // The widths the panels have at the least; a panel whose text needs more in the
    // font in use (a long notice, a filter's "N 行 / M 行", a large font) widens, and
    // panel 0 gives up what the others take.
    constexpr int least[TStatusBarPanels::kPanels] = {0, 30, 70, 70, 70, 120, 210, 120, 40};
    int widths[TStatusBarPanels::kPanels] = {};
    int taken = 0;
    for (int i = 1; i < TStatusBarPanels::kPanels; ++i) {
        widths[i] = std::max(least[i], bottom_->widthForText(i));
        taken += widths[i] - least[i];
    }
    widths[0] = std::max(window_.width() - 715 - taken, bottom_->widthForText(0));
    for (TStatusBarPanels* bar : {bottom_, top_}) {
        for (int i = 0; i < TStatusBarPanels::kPanels; ++i)
            bar->setPanelWidth(i, widths[i]);
    }
}

}  // namespace vornui
