// A side file that is a FIFO with nobody writing to it: the viewer, a process of its
// own, still opens its window, closes, and leaves the FIFO as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/main_window.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorntest::qpath;
using vorntest::TempHome;

// Far more than a start takes on a loaded machine; a viewer waiting on the FIFO never
// gets there.
constexpr int kWaitMs = 30000;

TEST(SideFileFifo, ViewerStartsAndClosesWithAFifoSideFile) {
    for (const char* name : {"VornCsv.ini", "VornCsv-Recent.txt", "VornCsv-History.txt",
                             "VornCsv-KeyMap.txt", "VornCsv-Find.txt"}) {
        SCOPED_TRACE(name);
        TempHome home;
        const fs::path fifo = home.path() / name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const fs::path file = home.write("shown.csv", "a,b\r\n");
        const fs::path go = home.path() / "go";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNCSV_HOME"), qpath(home.path()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VORNCSV_VIEWER_PROCESS),
                {QStringLiteral("0"), qpath(file), qpath(go)});
        const QDeadlineTimer ready(kWaitMs);
        while (!p.canReadLine() && p.state() != QProcess::NotRunning && !ready.hasExpired()) {
            p.waitForReadyRead(100);
        }
        const bool started = p.canReadLine() && p.readLine().trimmed() == "ready";
        if (started) {
            std::ofstream(go) << "go";
        }
        const bool ended = started && p.waitForFinished(kWaitMs);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        EXPECT_TRUE(started) << "no window: the viewer waits for the FIFO";
        EXPECT_TRUE(ended);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
}

}  // namespace
