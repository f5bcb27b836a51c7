#pragma once
// The main window's commands for the file manager that started it and for the other
// viewer windows: bring the file manager to the front, send it the file name, close
// with it (the watcher, Timer8), the close-time step, the filer picker and the
// rotation through the viewer windows. Owned by the main window; runs on the UI thread.

#include <QObject>
#include <QStringList>
#include <chrono>
#include <string>
#include <vector>

#include "ui/common/MenuItems.h"

class QTimer;

namespace vorn {
struct FileOnDisplay;
struct FilerLink;
struct Logs;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class FilerCommands : public QObject {
    Q_OBJECT
  public:
    // How long a closing viewer keeps an unread file-name message for the file manager.
    static constexpr std::chrono::milliseconds kDataTakenLimit{2000};

    // The link is its own; it writes the start-up log and reads the file on display.
    FilerCommands(MainWindowView& form, vorn::FilerLink& link, vorn::Logs& log,
                  const vorn::FileOnDisplay& file);

    // Wires the menu items and the close-with-filer watcher to the handlers below. The
    // check item MenuSendTopToFiler needs no handler: it toggles itself and is read at close.
    void wire();
    // At the first show: the watcher runs when its item is checked.
    void watchIfAsked();

    void MenuParentShowClick();
    void MenuSendMessageToFilerClick();
    void SendMessageToFiler();
    void MenuCloseWithFilerClick();
    void MenuFilerSetFocusClick();
    void MenuTextSetFocusClick();
    // One tick of the close-with-filer watcher.
    void Timer8Timer();
    // From the main window's close handler, after the history update.
    void closeTimeStep();
    // The file manager's window handle from the first of two command-line arguments,
    // "hwnd=..."; "%h" and anything that is not a window handle mean no file manager.
    void takeHandleArgument(const QString& argument);
    // The start-up log: the arguments, the windows found with the window's own among
    // them, and where the side files are kept.
    void writeStartLog(const QStringList& arguments);

  private:
    // Clears the window lists and enumerates; false when the window system cannot
    // be asked (the lists are then left empty).
    bool enumerateWindows(bool viewerWindows);
    bool checked(MenuId item) const;
    // False where the link cannot work, and then says why, once per run: in the log
    // and in a message.
    bool linkCanWork();
    // The log after `head`; looks again a moment later, `triesLeft` times, while the
    // window's own is not among the windows.
    void logWindowsAtStart(std::vector<std::u16string> head, int triesLeft);

    MainWindowView& form_;
    vorn::FilerLink& link_;
    vorn::Logs& log_;
    const vorn::FileOnDisplay& file_;
    QTimer* watch_;          // the close-with-filer watcher, each second
    bool sentData_ = false;  // a file-name message left since the last close-time step
    bool toldNoLink_ = false;
};

}  // namespace vornui
