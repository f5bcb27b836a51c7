#pragma once
// Message boxes, questions and the common dialogs go through this one interface,
// so that a test can answer them and read their texts without a modal loop.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class QTimer;
class QWidget;

namespace vornui {

struct FontChoice {
    QFont font;
    QColor colour;
};

// A folder browser: where it starts and where it opens.
struct FolderRequest {
    QString title;            // shown above the folder tree
    QString rootDir;          // top of the tree; empty for the whole file system
    QString initDir;          // selected when the browser opens
    QPoint position{-1, -1};  // top-left corner; both negative: centred on the screen
    bool onlyFileSystemDirs = true;
};
struct FolderChoice {
    QString directory;
    QPoint position;  // where the browser was last seen at a change of selection
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A plain message with an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // Information icon, Yes and No; true only for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& current) = 0;
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& current) = 0;
    // Empty optional when cancelled. `filter` is in the program's own form: display text
    // and pattern list alternate, separated by "|"; patterns are separated by ";".
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                                const QString& fileName, const QString& filter) = 0;
    // Empty optional when cancelled.
    virtual std::optional<FolderChoice> chooseFolder(QWidget* parent,
                                                     const FolderRequest& request) = 0;
};

// The filter in Qt's form, one entry per choice: "text (pattern pattern ...)". "*.*"
// becomes "*", so that names without a dot are listed too.
QStringList qtNameFilters(const QString& filter);

// The dialogs in force: Qt's own unless a test has set others.
Dialogs& dialogs();
// Takes no ownership; nullptr goes back to Qt's dialogs.
void setDialogs(Dialogs* d);

// Plain messages given while the main window is not on the screen yet wait, and are
// shown in their order once releaseMessages() has been called as often as
// holdMessages(). A question or a dialog needs its answer at once: the messages
// waiting before it are shown first. Messages whose parent is `goingAway` are shown
// without one.
void holdMessages();
void releaseMessages(const QWidget* goingAway = nullptr);

// A notice shown `ms` after the returned timer is started, once the step that found it
// (a drop, a load, the first show) is over; a start while it waits shows it once. The
// timer is a child of `owner`, named `name` for the tests, and parents the message to
// `window`.
QTimer* deferredNotice(QObject* owner, QWidget* window, int ms, const QString& text,
                       const QString& name);

}  // namespace vornui
