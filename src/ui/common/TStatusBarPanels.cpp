#include "ui/common/TStatusBarPanels.h"

#include <QHBoxLayout>

namespace vornui {

TStatusBarPanels::TStatusBarPanels(QWidget* parent) : QFrame(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < kPanels; ++i) {
        auto* l = new QLabel(this);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        layout->addWidget(l);
        panels_[static_cast<std::size_t>(i)] = l;
    }
    layout->addStretch(1);
    setFixedHeight(height_);
}

void TStatusBarPanels::setPanelText(int panel, const QString& text) {
    panels_.at(static_cast<std::size_t>(panel))->setText(text);
}

QString TStatusBarPanels::panelText(int panel) const {
    return panels_.at(static_cast<std::size_t>(panel))->text();
}

void TStatusBarPanels::setPanelWidth(int panel, int width) {
    panels_.at(static_cast<std::size_t>(panel))->setFixedWidth(std::max(width, 0));
}

int TStatusBarPanels::panelWidth(int panel) const {
    return panels_.at(static_cast<std::size_t>(panel))->width();
}

void TStatusBarPanels::setShown(bool shown) {
    height_ = shown ? 25 : 1;
    setFixedHeight(height_);
}

void TStatusBarPanels::repaintNow() {
    repaint();
}

}  // namespace vornui
