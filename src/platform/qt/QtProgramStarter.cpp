// Starts programs through QProcess (fork and exec of the program itself, no shell)
// and opens documents through the desktop services.

#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "program_starter.h"

namespace vornplatform {
namespace {

QString toQString(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

class QtProgramStarter final : public ProgramStarter {
  public:
    bool startProgram(const std::u16string& program, const std::vector<std::u16string>& arguments,
                      const std::u16string& workingFolder) override {
        QStringList args;
        args.reserve(static_cast<qsizetype>(arguments.size()));
        for (const auto& a : arguments) {
            args << toQString(a);
        }
        // Detached: the child is re-parented away, so no zombie is left behind.
        return QProcess::startDetached(toQString(program), args, toQString(workingFolder));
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
