#pragma once
// The command line at start: refused with a message, the files after the first handed
// to viewers of their own, and the first opened in this window where the line and the
// character code named take effect.

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

#include "logic/state/command_line.h"

namespace vorn {
struct FileOnDisplay;
}  // namespace vorn

class QTimer;

namespace vornplatform {
class ProgramStarter;
}

namespace vornui {

class FileOpenCommands;
class FilerCommands;
class MainWindowView;
class MenuOptions;
class PagingCommands;
class StandardInputCopy;

// The arguments after the program path, read against the real file system.
vorn::StartCommand readCommandLine(const QStringList& arguments);

// A command line the viewer cannot follow: the reason on standard error, and in a box
// when `showBox`. The exit status to end with.
int refuseStart(const vorn::StartCommand& command, bool showBox);

// Each file after the first in a viewer of its own: `program` started with its
// arguments as bytes. A start that fails is told on standard error.
void startOtherViewers(const vorn::StartCommand& command, const std::u16string& program,
                       vornplatform::ProgramStarter& starter);

class CommandLineOpen : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        FilerCommands& filer;
        FileOpenCommands& fileOpen;
        PagingCommands& paging;
        MenuOptions& options;
        const vorn::FileOnDisplay& file;
    };
    // Where "-" is read from (tests give a pipe of their own).
    static int standardInputFd;

    CommandLineOpen(MainWindowView& view, Parts parts);
    ~CommandLineOpen() override;

    // At the first show: the items the start form disables, and the first file.
    void atFirstShow(const QStringList& arguments);
    // The file named first, as it is to be opened; empty for none or standard input.
    static QString firstFile(const QStringList& arguments);
    // True while standard input is being copied.
    bool copying() const;

  private:
    void openPath(const QString& path);
    void openStandardInput();
    void tell(const QString& shown, const QString& name, const char* reason);

    MainWindowView& view_;
    Parts p_;
    std::optional<int> line_;
    std::optional<vorn::CharCode> code_;
    std::unique_ptr<StandardInputCopy> copy_;
    bool copying_ = false;
};

}  // namespace vornui
