#include "ui/common/TStatusBarPanels.h"

#include <QEvent>
#include <algorithm>

namespace vornui {

namespace {

// What each panel shows, for screen readers.
const QString kPanelNames[TStatusBarPanels::kPanels] = {
    QStringLiteral("進行状況"),     QStringLiteral("桁"),         QStringLiteral("表示の先頭行"),
    QStringLiteral("表示の最終行"), QStringLiteral("行数"),       QStringLiteral("書き換え禁止"),
    QStringLiteral("文字コード"),   QStringLiteral("改行コード"), QStringLiteral("お知らせ"),
};

constexpr int kTextPadding = 4;  // each side, inside the frame
constexpr int kSpacing = 2;      // between panels

}  // namespace

TStatusBarPanels::TStatusBarPanels(QWidget* parent) : QFrame(parent) {
    for (int i = 0; i < kPanels; ++i) {
        auto* l = new QLabel(this);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setIndent(kTextPadding);
        l->setAccessibleName(kPanelNames[i]);
        panels_[static_cast<std::size_t>(i)] = l;
    }
    setShown(true);
}

void TStatusBarPanels::placePanels() {
    // Side by side from the left; what does not fit is cut at the right edge, never
    // squeezed over its neighbour.
    int x = 0;
    for (QLabel* l : panels_) {
        const int w = l->property("panelWidth").toInt();
        l->setGeometry(x, 0, w, height());
        x += w + kSpacing;
    }
}

void TStatusBarPanels::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    placePanels();
}

void TStatusBarPanels::setPanelText(int panel, const QString& text) {
    QLabel* l = panels_.at(static_cast<std::size_t>(panel));
    l->setText(text);
    l->setAccessibleDescription(text);  // the name says what it is, this what it holds
}

QString TStatusBarPanels::panelText(int panel) const {
    return panels_.at(static_cast<std::size_t>(panel))->text();
}

void TStatusBarPanels::setPanelWidth(int panel, int width) {
    panels_.at(static_cast<std::size_t>(panel))->setProperty("panelWidth", std::max(width, 0));
    placePanels();
}

int TStatusBarPanels::panelWidth(int panel) const {
    return panels_.at(static_cast<std::size_t>(panel))->width();
}

int TStatusBarPanels::widthForText(int panel) const {
    const QLabel* l = panels_.at(static_cast<std::size_t>(panel));
    if (l->text().isEmpty())
        return 0;
    // The indent before the text, as much again after it.
    return l->fontMetrics().horizontalAdvance(l->text()) + 2 * (l->frameWidth() + kTextPadding);
}

void TStatusBarPanels::setShown(bool shown) {
    shown_ = shown;
    const QLabel* l = panels_[0];
    setFixedHeight(shown ? std::max(25, l->fontMetrics().height() + 2 * l->frameWidth() + 2) : 1);
}

void TStatusBarPanels::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        setShown(shown_);
}

void TStatusBarPanels::repaintNow() {
    // Unlike update(), repaint() does not wait for the event loop.
    repaint();
}

}  // namespace vornui
