/*
 * Shows a list of lines in a read-only, unwrapped text box that fills the dialog. The text is set
 * once in the constructor, so lines logged later do not appear in an open viewer. Showing the
 * dialog sets the tab width, and a plain Escape closes it.
 */
#include "ui/dialogs/TFormLog.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/common/QtText.h"

namespace vornui {

TFormLog::TFormLog(const vorn::StringList& log, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ログ表示"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(800, 600);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Memo1);
    QStringList lines;
    for (const auto& line : log) {
        lines << qs(line);
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFormLog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TabStops = 16;
    // A horizontal dialog unit is a quarter of the average character width.
    const qreal unit = QFontMetricsF(Memo1->font()).averageCharWidth() / 4.0;
    // 16 units make four average characters: at an average width of 8 pixels a unit is 2, and the
    // stops lie 32 pixels apart.
    Memo1->setTabStopDistance(TabStops * unit);
    Memo1->viewport()->update();
}

void TFormLog::keyPressEvent(QKeyEvent* e) {
    // Other modifier bits, such as the keypad's, are masked out and do not stop Escape from
    // closing.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace vornui
