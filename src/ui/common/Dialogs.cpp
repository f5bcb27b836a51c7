/*
 * Puts messages, questions and the common dialogs on the screen, and decides at each call who
 * handles them. dialogs() gives the queue while messages are held or being shown, else the object
 * a caller has set, else Qt's dialogs. The queue keeps plain messages back and passes the rest on
 * through inForce(), after showing what waits. The queue, its hold count and the object set are
 * shared by the whole program without a lock, and each holdMessages() needs its own
 * releaseMessages().
 */
#include "ui/common/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <deque>

namespace vornui {
namespace {

class QtDialogs final : public Dialogs {
  public:
    void showMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplicationName(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool askYesNo(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Information, QApplicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    }
    // Two dialogs in a row: cancelling the first gives up the whole choice, cancelling the second
    // keeps the new font with the colour passed in.
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& current) override {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current.font, parent);
        if (!ok) {
            return std::nullopt;
        }
        // Qt's font dialog has no colour: ask for it right after the font.
        const QColor c = QColorDialog::getColor(current.colour, parent);
        return FontChoice{f, c.isValid() ? c : current.colour};
    }
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& current) override {
        const QColor c = QColorDialog::getColor(current, parent);
        if (!c.isValid()) {
            return std::nullopt;
        }
        return c;
    }
    std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                        const QString& fileName, const QString& filter) override {
        QFileDialog dlg(parent, QString(), folder);
        dlg.setNameFilters(qtNameFilters(filter));
        // The choices show as the program names them, without Qt's pattern list.
        dlg.setOption(QFileDialog::HideNameFilterDetails);
        // Accepts a typed name even where no such file exists, so the caller must expect one that
        // cannot be opened.
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        if (!fileName.isEmpty()) {
            dlg.selectFile(fileName);
        }
        if (dlg.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        const QStringList files = dlg.selectedFiles();
        // Accepted without a file gives an empty string, which differs from the empty optional of
        // a cancelled dialog.
        return files.isEmpty() ? QString() : files.first();
    }

    std::optional<FolderChoice> chooseFolder(QWidget* parent,
                                             const FolderRequest& request) override {
        QFileDialog dlg(parent, request.title,
                        request.initDir.size() > 1 ? request.initDir : request.rootDir);
        dlg.setFileMode(QFileDialog::Directory);
        // Qt's own dialog, so that it can be placed and its place recorded.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::ShowDirsOnly, request.onlyFileSystemDirs);
        QPoint place = request.position;
        // Only two negative values ask for centring; (-1, 40) is used as it is. On a 1920 by 1080
        // screen a dialog of 800 by 600 goes to (560, 240).
        if (place.x() < 0 && place.y() < 0) {
            const QSize screen = QGuiApplication::primaryScreen()
                                     ? QGuiApplication::primaryScreen()->size()
                                     : QSize(dlg.width(), dlg.height());
            const QSize size = dlg.sizeHint().expandedTo(dlg.size());
            place = {(screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2};
        }
        dlg.move(place);
        QPoint seen = place;
        QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [&] { seen = dlg.pos(); });
        if (dlg.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        const QStringList files = dlg.selectedFiles();
        return FolderChoice{files.isEmpty() ? QString() : files.first(), seen};
    }

  private:
    static QString QApplicationName() { return QStringLiteral("VornCsv"); }
};

Dialogs* current = nullptr;

// The queue must call this and not dialogs(), which would hand back the queue itself and recurse
// without end.
Dialogs& inForce() {
    static QtDialogs qt;
    return current != nullptr ? *current : qt;
}

// Stands in front of the dialogs in force while messages wait.
class HeldMessages final : public Dialogs {
  public:
    void showMessage(QWidget* parent, const QString& text) override {
        waiting_.push_back({parent, text});
    }
    bool askYesNo(QWidget* parent, const QString& text) override {
        showWaiting();
        return inForce().askYesNo(parent, text);
    }
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& current) override {
        showWaiting();
        return inForce().chooseFont(parent, current);
    }
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& current) override {
        showWaiting();
        return inForce().chooseColour(parent, current);
    }
    std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                        const QString& fileName, const QString& filter) override {
        showWaiting();
        return inForce().openFileName(parent, folder, fileName, filter);
    }
    std::optional<FolderChoice> chooseFolder(QWidget* parent,
                                             const FolderRequest& request) override {
        showWaiting();
        return inForce().chooseFolder(parent, request);
    }

    // While a message is shown its modal loop may give another: that one joins the
    // end of the queue instead of overtaking those still waiting.
    void showWaiting(const QWidget* goingAway = nullptr) {
        // Reached when a question is asked from inside a shown message's loop: the question goes
        // ahead at once, and the outer loop shows the rest later.
        if (showing_) {
            return;
        }
        showing_ = true;
        // Tested afresh after each box: with A and B waiting and C given while A is shown, the
        // order is A, B, C.
        while (!waiting_.empty()) {
            Waiting m = std::move(waiting_.front());
            waiting_.pop_front();
            QWidget* parent = m.parent.data();
            inForce().showMessage(parent == goingAway ? nullptr : parent, m.text);
        }
        showing_ = false;
    }
    // At the last release holds is already 0 while the boxes are being shown; showing_ keeps new
    // messages going to the queue until it is empty.
    bool active() const { return holds > 0 || showing_; }

    int holds = 0;

  private:
    struct Waiting {
        // The parent may be destroyed while the message waits; this then reads null and the box is
        // shown without a parent.
        QPointer<QWidget> parent;
        QString text;
    };
    std::deque<Waiting> waiting_;
    bool showing_ = false;
};

HeldMessages& held() {
    static HeldMessages h;
    return h;
}

}  // namespace

// "CSV|*.csv;*.txt|All|*.*" gives "CSV (*.csv *.txt)" and "All (*)". A last text without a pattern
// list is dropped, and an empty filter gives an empty list.
QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            if (p == QStringLiteral("*.*")) {
                p = QStringLiteral("*");
            }
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

Dialogs& dialogs() {
    return held().active() ? held() : inForce();
}

void setDialogs(Dialogs* d) {
    current = d;
}

void holdMessages() {
    ++held().holds;
}

void releaseMessages(const QWidget* goingAway) {
    HeldMessages& h = held();
    // The first test keeps a surplus release from taking the count below zero. After two holds,
    // the first release goes from 2 to 1 and shows nothing; the second reaches 0 and empties the
    // queue.
    if (h.holds > 0 && --h.holds == 0) {
        h.showWaiting(goingAway);
    }
}

QTimer* deferredNotice(QObject* owner, QWidget* window, int ms, const QString& text,
                       const QString& name) {
    auto* t = new QTimer(owner);
    t->setObjectName(name);
    t->setInterval(ms);
    t->setSingleShot(true);
    // With window as the context, the notice is dropped if the window is destroyed first.
    // dialogs() is asked when the timer fires, so a notice due while messages are held joins the
    // queue.
    QObject::connect(t, &QTimer::timeout, window,
                     [window, text] { dialogs().showMessage(window, text); });
    return t;
}

}  // namespace vornui
