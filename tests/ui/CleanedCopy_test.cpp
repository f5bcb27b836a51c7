// The cleaned copy of a binary file is written by the load's worker: the window stays
// live while it is written, and Esc stops it like the rest of the load.

#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "logic/settings/side_file_fault.h"
#include "logic/settings/side_files.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/file/BackgroundLoad.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"

namespace {

// Opens a small file, then loads a 1 MiB binary one whose cleaned copy a hook holds back just
// before its rename. While the hook blocks the worker, a timer on the window's thread moves one
// stage per tick: note the progress text, ask for a repaint, see it counted by the event filter,
// press Esc and let the hook go. The hook and the timer share two atomic flags. Afterwards the
// first file must still be shown, with the earlier copy unchanged and no temporary file left.
class PaintCount : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST(CleanedCopy, EscWhileItIsWrittenKeepsThePreviousFileAndCopy) {
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    const QString shown = vorntest::qpath(home.write("a.csv", "line1,x\r\n"));
    std::string binary(std::size_t{1} << 20, 'a');
    binary[0] = '\x01';
    const QString large = vorntest::qpath(home.write("b.bin", binary));
    // The lowered limit puts the 1 MiB file far above it. The value is static and outlives this
    // test, so the old one is kept and put back after the load.
    const auto threshold = std::exchange(vornui::BackgroundLoad::threshold, 1024);

    auto w = vorntest::startMainWindow({shown}, false);
    ASSERT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
    home.write("VornCsv-UnKnown.txt", "the copy before");

    // The worker holds the finished copy, just before it would replace the old one,
    // until the window has been seen painting and Esc was pressed.
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    vorn::setBeforeRenameHook([&](const std::filesystem::path& temp) {
        // A result of 0 means the name begins with this prefix; renames of other files pass
        // through without waiting.
        if (temp.filename().string().rfind("VornCsv-UnKnown.txt.tmp", 0) != 0)
            return;
        held = true;
        // The wait is bounded at 10000 sleeps of 1 ms or more, so a stage that is never reached
        // fails the checks instead of hanging the test.
        for (int i = 0; i < 10000 && !released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    PaintCount count;
    w->list()->viewport()->installEventFilter(&count);
    QString progress;
    int paintsWhenHeld = -1;
    bool repainted = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!held || released)
            return;
        if (progress.isEmpty()) {
            progress = w->statusBars().bottom().panelText(0);
        } else if (paintsWhenHeld < 0) {
            // The count is taken before the update is requested, so only a paint handled in a
            // later tick can exceed it.
            paintsWhenHeld = count.paints;
            w->list()->viewport()->update();
        } else if (count.paints > paintsWhenHeld) {
            repainted = true;
            QTest::keyClick(w->list(), Qt::Key_Escape);
            released = true;
        }
    });
    watch.start();
    w->fileDisplay().openFile(large, true);
    watch.stop();
    released = true;
    // The hook captures locals of this test by reference, so it must be removed before they go.
    vorn::setBeforeRenameHook({});
    vornui::BackgroundLoad::threshold = threshold;

    EXPECT_TRUE(held);
    EXPECT_TRUE(progress.startsWith(QStringLiteral("読込中 "))) << qUtf8Printable(progress);
    EXPECT_TRUE(repainted);
    EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(shown));
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
    EXPECT_EQ(home.read("VornCsv-UnKnown.txt"), "the copy before");
    for (const auto& e : std::filesystem::directory_iterator(home.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
