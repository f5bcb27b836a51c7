// Starts programs by fork and exec of the program itself (no shell), and opens
// documents through the desktop services.

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "logic/common/utf.h"
#include "platform/posix/detached_start.h"
#include "platform/program_starter.h"

namespace vornplatform {
namespace {

QString toQString(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

class QtProgramStarter final : public ProgramStarter {
  public:
    bool startProgram(const std::u16string& program, const std::vector<std::u16string>& arguments,
                      const std::u16string& workingFolder) override {
        // Not through QProcess: it hands over arguments as UTF-8 of the text, and a file
        // name's kept bytes would arrive as U+FFFD.
        std::vector<std::string> args;
        args.reserve(arguments.size());
        for (const auto& a : arguments) {
            args.push_back(vorn::nameBytes(a));
        }
        return startDetached(vorn::nameBytes(program), args, vorn::nameBytes(workingFolder)) == 0;
    }

    bool openWithDefaultApp(const std::u16string& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> makeProgramStarter() {
    return std::make_unique<QtProgramStarter>();
}

}  // namespace vornplatform
