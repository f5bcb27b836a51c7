/*
 * Shows a list of words in a dialog as read-only text, one word to a line. The constructor builds
 * the menu and the text box and fills it; the first show then runs FormShow, which sets the tab
 * stops from the font and takes a shortcut from the key map. Escape closes the dialog by two
 * routes, the dialog's own key handler and an event filter on the text box.
 */
#include "ui/search/TFormHiLite.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "logic/keys/key_map_file.h"
#include "ui/common/QtText.h"
#include "ui/keys/ShortCutBinding.h"

namespace vornui {

TFormHiLite::TFormHiLite(const vorn::StringList& words, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("強調表示"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setMinimumSize(800, 600);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    MenuClose = file->addAction(QStringLiteral("終了(&Q && &X)"));
    MenuClose->setObjectName(QStringLiteral("MenuClose"));
    connect(MenuClose, &QAction::triggered, this, &QDialog::close);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (const auto& w : words) {
        lines << qs(w);
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addWidget(Memo1);
    resize(588, 341);
    if (parent) {
        // Uses this window's size as it is now, so it has to come after resize().
        move(parent->geometry().center() - rect().center());
    }
}

void TFormHiLite::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes at each show; the flag keeps FormShow to the first.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormHiLite::FormShow() {
    Memo1->installEventFilter(this);
    // A dialog unit across is a quarter of the average character width.
    const QFontMetrics fm(Memo1->font());
    // With 16 units and an average character 8 pixels wide, 16 * 8 / 4.0 is 32 pixels, or four
    // characters.
    Memo1->setTabStopDistance(TabStops * fm.averageCharWidth() / 4.0);
    Memo1->viewport()->update();
    auto keyMap = vorn::readKeyMapFile(vorn::keyMapFilePath());
    if (keyMap && keyMap.value() && !keyMap.value()->empty()) {
        StrListKeyMap = std::move(*keyMap.value());
        SetShortCutNew(StrListKeyMap, u"1031", MenuClose);
    }
}

void TFormHiLite::keyPressEvent(QKeyEvent* event) {
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape typed in the text box arrives here before the box sees it, and true ends its handling.
// With Shift, Ctrl or Alt the key goes on, as in keyPressEvent.
bool TFormHiLite::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const auto mods =
            ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (ke->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vornui
