#include "ui/common/TStatusBarPanels.h"

#include <QEvent>
#include <QHBoxLayout>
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

}  // namespace

TStatusBarPanels::TStatusBarPanels(QWidget* parent) : QFrame(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < kPanels; ++i) {
        auto* l = new QLabel(this);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setAccessibleName(kPanelNames[i]);
        layout->addWidget(l);
        panels_[static_cast<std::size_t>(i)] = l;
    }
    layout->addStretch(1);
    setShown(true);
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
    panels_.at(static_cast<std::size_t>(panel))->setFixedWidth(std::max(width, 0));
}

int TStatusBarPanels::panelWidth(int panel) const {
    return panels_.at(static_cast<std::size_t>(panel))->width();
}

int TStatusBarPanels::widthForText(int panel) const {
    const QLabel* l = panels_.at(static_cast<std::size_t>(panel));
    if (l->text().isEmpty())
        return 0;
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
    repaint();
}

}  // namespace vornui
