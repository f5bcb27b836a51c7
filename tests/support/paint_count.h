#pragma once
// Counts the paints of the widgets it is installed on as an event filter.

#include <QEvent>
#include <QObject>

namespace vorntest {

struct PaintCount : QObject {
    int& n;
    explicit PaintCount(int& count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace vorntest
