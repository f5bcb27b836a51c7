/*
 * Shows column 0 of the table on a child widget laid over the list's left edge, while the list
 * itself goes on scrolling underneath. Changes of size, font, style or column width end in
 * placeStrip, which fits the strip to the list and asks for a repaint; vertical scrolling and
 * changed cells only ask for the repaint. Qt then calls the strip's paintEvent, which hands its
 * painter back to the list's paintStrip. Input takes the other way: eventFilter catches it before
 * the strip does and sends a copy to the list's or the header's viewport.
 */
#include "ui/table/CsvTableView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/table/CsvTableModel.h"

namespace vornui {

// Keeps only a reference to the list, which is also its parent, so Qt deletes the strip together
// with the list. The painting lives in the list because the view options and the delegate are
// reached there.
class LineNumberStrip : public QWidget {
  public:
    explicit LineNumberStrip(CsvTableView& list) : QWidget(&list), list_(list) {
        setObjectName(QStringLiteral("ListView1LineNumbers"));
        // Qt does not clear the widget before painting, so paintStrip has to cover every pixel
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        list_.paintStrip(painter);
    }

  private:
    CsvTableView& list_;
};

CsvTableView::CsvTableView(QWidget* parent)
    : QTableView(parent), strip_(new LineNumberStrip(*this)) {
    strip_->installEventFilter(this);
    viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 0)
            placeStrip();
    });
}

// The strip is a child of the list, not of its viewport, so the frame and a visible vertical
// header have to be added. With a frame of 1, no vertical header, a caption of 24, a viewport 400
// high and column 0 at 60, the place is x 1, y 1, 60 wide and 424 high. Without a model the width
// is 0 and nothing shows.
void CsvTableView::placeStrip() {
    const bool caption = !horizontalHeader()->isHidden();
    const int left = frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    const int height = (caption ? horizontalHeader()->height() : 0) + viewport()->height();
    const QRect place(left, frameWidth(), model() != nullptr ? columnWidth(0) : 0, height);
    if (strip_->geometry() != place)
        strip_->setGeometry(place);
    // Above the list's header too, which may be set after the strip was made.
    if (children().last() != strip_)
        strip_->raise();
    // Needed even when the place is unchanged: a new palette, for one, alters the look but not the
    // geometry.
    strip_->update();
}

void CsvTableView::paintStrip(QPainter& painter) {
    const int captionHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    const int width = strip_->width();
    // Also gives the space below the last row its background.
    painter.fillRect(strip_->rect(), palette().brush(QPalette::Base));
    if (model() == nullptr || model()->columnCount() == 0) {
        return;
    }
    if (captionHeight > 0) {
        const QRect caption(0, 0, width, captionHeight);
        // The header's own section painting is protected in Qt; CaptionHeader opens it. Under
        // another kind of header the caption area stays plain background.
        if (const auto* header = qobject_cast<const CaptionHeader*>(horizontalHeader())) {
            header->paintCaption(&painter, caption, 0);
        }
    }
    // From here on y is the viewport's y, so row positions can be used as they are. The clip is
    // set after the shift and keeps a row scrolled partly above the top from painting over the
    // caption.
    painter.translate(0, captionHeight);
    painter.setClipRect(QRect(0, 0, width, viewport()->height()));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int gridSize = showGrid() ? 1 : 0;
    const QColor gridColour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // rowAt gives -1 where there is no row. At the bottom that means the rows end above the
    // viewport's edge, so the last row of the model is taken; for an empty model that is -1 and
    // the loop does not run.
    const int first = std::max(rowAt(0), 0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model()->rowCount() - 1;
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = model()->index(r, 0);
        QStyleOptionViewItem cell = option;
        // The cell leaves one pixel for the grid on the right and at the bottom. A row 20 high in
        // a strip 60 wide gets a cell of 59 by 19, with its lines at x 59 and 19 below the row's
        // top.
        cell.rect = QRect(0, rowViewportPosition(r), width - gridSize, rowHeight(r) - gridSize);
        if (selectionModel() != nullptr && selectionModel()->isSelected(index)) {
            cell.state |= QStyle::State_Selected;
        }
        itemDelegateForIndex(index)->paint(&painter, cell, index);
        if (gridSize > 0) {
            // Keeps the grid pen from reaching the delegate when it paints the next cell.
            painter.save();
            painter.setPen(QPen(gridColour, 0, gridStyle()));
            painter.drawLine(cell.rect.left(), cell.rect.bottom() + 1, cell.rect.right() + 1,
                             cell.rect.bottom() + 1);
            painter.drawLine(cell.rect.right() + 1, cell.rect.top(), cell.rect.right() + 1,
                             cell.rect.bottom() + 1);
            painter.restore();
        }
    }
}

void CsvTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || index.column() == 0) {
        return;
    }
    // Scrolled per column: back a column at a time until the cell starts beside the
    // line numbers, or the fields start at the left edge.
    QScrollBar* sideways = horizontalScrollBar();
    // With column 0 at 60 and the others at 100 wide, a bar at 3 puts column 3 at x 0, under the
    // strip; one step back puts it at 100, which is clear of it. Each pass lowers the value, so
    // the loop ends at 0 at the latest.
    while (sideways->value() > 0 && columnViewportPosition(index.column()) < columnWidth(0)) {
        sideways->setValue(sideways->value() - 1);
    }
}

void CsvTableView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    placeStrip();
}

void CsvTableView::updateGeometries() {
    QTableView::updateGeometries();
    placeStrip();
}

void CsvTableView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Sideways scrolling does not change what the strip shows.
    if (dy != 0)
        strip_->update();
}

void CsvTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    QTableView::dataChanged(topLeft, bottomRight, roles);
    if (topLeft.column() == 0)
        strip_->update();
}

void CsvTableView::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::StyleChange) {
        placeStrip();
    }
}

bool CsvTableView::eventFilter(QObject* watched, QEvent* e) {
    // The strip is opaque, so Qt leaves the part of the list under it unpainted and the
    // strip as it was: whatever paints the list again (a sort, the selection, the marks,
    // rows read in) paints the strip too.
    if (watched == viewport() && e->type() == QEvent::Paint)
        strip_->update();
    // The list under the line numbers takes the mouse: the cell there is in the row
    // clicked, and a selection, a drag or a menu starts as on any cell of the row.
    if (watched == strip_) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                const auto* m = static_cast<QMouseEvent*>(e);
                const bool onCaption = !horizontalHeader()->isHidden() &&
                                       m->position().y() < horizontalHeader()->height();
                // Unscrolled, the caption "No" lies right under the strip's: it takes the
                // mouse as it would. Scrolled, a click on the strip's is a click on it.
                if (onCaption && columnViewportPosition(0) != 0) {
                    // Press, move and release all stop here, because another column's caption now
                    // lies under the strip and would take them. Only a left release inside the
                    // strip counts as the click.
                    if (m->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton &&
                        strip_->rect().contains(m->position().toPoint())) {
                        emit horizontalHeader()->sectionClicked(0);
                    }
                    return true;
                }
                QWidget* to = onCaption ? horizontalHeader()->viewport() : viewport();
                // The position goes through global coordinates since the two widgets start at
                // different points: below a caption of 24, y 30 on the strip is y 6 in the
                // viewport.
                QMouseEvent copy(m->type(), to->mapFromGlobal(m->globalPosition()),
                                 m->globalPosition(), m->button(), m->buttons(), m->modifiers(),
                                 m->pointingDevice());
                // sendEvent delivers before it returns, so the copy may live on the stack.
                QCoreApplication::sendEvent(to, &copy);
                return true;
            }
            case QEvent::Wheel: {
                const auto* w = static_cast<QWheelEvent*>(e);
                // Over the caption too, the wheel goes to the rows.
                QWheelEvent copy(viewport()->mapFromGlobal(w->globalPosition()),
                                 w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                                 w->buttons(), w->modifiers(), w->phase(), w->inverted());
                QCoreApplication::sendEvent(viewport(), &copy);
                return true;
            }
            case QEvent::ContextMenu: {
                const auto* c = static_cast<QContextMenuEvent*>(e);
                const bool onCaption =
                    !horizontalHeader()->isHidden() && c->pos().y() < horizontalHeader()->height();
                QWidget* to = onCaption ? horizontalHeader()->viewport() : viewport();
                QContextMenuEvent copy(c->reason(), to->mapFromGlobal(c->globalPos()),
                                       c->globalPos(), c->modifiers());
                QCoreApplication::sendEvent(to, &copy);
                return true;
            }
            default:
                break;
        }
    }
    // The viewport's paint event gets here as well; it was only noticed above, not consumed, so
    // the list still paints.
    return QTableView::eventFilter(watched, e);
}

}  // namespace vornui
