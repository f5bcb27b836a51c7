// The viewer on a network share that answers every read late, and on one that stops
// answering (its server gone), under the window manager of the test display: the
// window keeps painting, opening menus and closing, tells the user after 2 s, and
// fills the rows in once the share answers again.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logic/loading/share_kind.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/paint_count.h"
#include "support/temp_home.h"
#include "support/x11_stand_in.h"
#include "ui/app/TFormMain.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"

namespace {

namespace fs = std::filesystem;
using vorntest::qpath;

// The test file system (tests/support/slow_share.py) over a folder of its own.
class SlowShare {
  public:
    SlowShare(int delayMs) : base_(fs::temp_directory_path() / uniqueName()) {
        fs::create_directories(base_ / "src");
        fs::create_directories(base_ / "mnt");
        fs::create_directories(base_ / "ctl");
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(VORNCSV_SLOW_SHARE), qpath(base_ / "src"),
                       qpath(base_ / "mnt"), QString::number(delayMs), qpath(base_ / "ctl")});
        QElapsedTimer t;
        t.start();
        QByteArray said;
        while (t.elapsed() < 10000 && server_.state() != QProcess::NotRunning &&
               !said.contains("ready")) {
            server_.waitForReadyRead(200);
            said += server_.readAll();
        }
        mounted_ = said.contains("ready");
        if (!mounted_) {
            why_ = said.trimmed().toStdString();
        }
    }
    ~SlowShare() {
        resume();  // nothing may stay waiting on the share as it goes
        QProcess umount;
        umount.start(QStringLiteral("umount"), {QStringLiteral("-l"), qpath(base_ / "mnt")});
        umount.waitForFinished(5000);
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
        std::error_code ec;
        fs::remove(base_ / "mnt", ec);
        fs::remove_all(base_ / "src", ec);
        fs::remove_all(base_ / "ctl", ec);
        fs::remove(base_, ec);
    }

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Writes a file into the share's folder and gives its path on the share.
    fs::path put(const std::string& name, const std::string& bytes) const {
        std::ofstream(base_ / "src" / name, std::ios::binary) << bytes;
        return base_ / "mnt" / name;
    }
    // Any thread.
    void stall() const { std::ofstream(base_ / "ctl" / "stall"); }
    void resume() const {
        std::error_code ec;
        fs::remove(base_ / "ctl" / "stall", ec);
    }

  private:
    static std::string uniqueName() {
        return "vorncsv-share-" + std::to_string(::getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    fs::path base_;
    QProcess server_;
    bool mounted_ = false;
    std::string why_;
};

// How long the UI thread went without serving events, measured by a timer's ticks.
// A watchdog thread resumes the share when the window stopped answering for 4 s, or
// 15 s after the watch began, so that a window frozen in a read fails the test instead
// of hanging it.
class Answering {
  public:
    explicit Answering(const SlowShare& share) : share_(share) {
        last_.store(now());
        tick_.setInterval(10);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const auto t = now();
            longest_ = std::max(longest_, t - last_.exchange(t));
        });
        tick_.start();
        dog_ = std::thread([this, since = now()] {
            while (!done_.load()) {
                // Nor is the share left stalled for long: work that holds its caller
                // while the window answers would hold the test for ever.
                if (now() - last_.load() > 4000 || now() - since > 15000) {
                    rescued_.store(true);
                    share_.resume();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~Answering() {
        done_.store(true);
        dog_.join();
    }
    // The longest gap between two turns of the event loop, in milliseconds.
    long long longest() const { return longest_; }
    bool rescued() const { return rescued_.load(); }

  private:
    static long long now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    const SlowShare& share_;
    QTimer tick_;
    std::atomic<long long> last_{0};
    long long longest_ = 0;
    std::atomic<bool> done_{false};
    std::atomic<bool> rescued_{false};
    std::thread dog_;
};

std::string numbered(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        s += "row" + std::to_string(i) + ",値" + std::to_string(i) + "\r\n";
    }
    return s;
}

QString shown(const vornui::TFormMain& w, int row, int column) {
    const auto* m = w.listModel();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
}

QString notice(vornui::TFormMain& w) {
    return w.statusBars().bottom().panelText(8);
}

using vorntest::PaintCount;

const QString kNotAnswering = QStringLiteral("ファイルが応答しません");

class SlowShareOnX11 : public testing::Test {
  protected:
    void SetUp() override {
        if (vorntest::testDisplay() == nullptr) {
            GTEST_SKIP() << "no test display (VORNCSV_TEST_DISPLAY)";
        }
        if (!x.ok() || !x.windowManagerRuns()) {
            GTEST_SKIP() << "no window manager on the test display";
        }
        share = std::make_unique<SlowShare>(20);
        if (!share->mounted()) {
            GTEST_SKIP() << "the test file system cannot be mounted here: " << share->why();
        }
    }
    void TearDown() override {
        w.reset();
        share.reset();
    }

    // Opens `lines` numbered lines from the share and shows them all.
    void openAllLines(int lines) {
        openAllLinesOf(share->put("share.csv", numbered(lines)), lines);
    }
    void openAllLinesOf(const fs::path& file, int lines) {
        w = vorntest::startMainWindow({qpath(file)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 60000));
        ASSERT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("row1"));
        vorntest::trigger(*w, "MenuCsvListLoadAll");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 30000));
        ASSERT_EQ(w->listModel()->rowCount(), lines);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shown(*w, 0, 1) == QStringLiteral("row1"); }, 5000));
    }

    // With the share stalled: a menu opens, the status bar says after 2 s that the file
    // does not answer, `row` (not read yet) shows blank, and the window never froze.
    void expectAnsweringWithRowBlank(const Answering& answering, int row) {
        EXPECT_TRUE(firstMenuOpens()) << "no menu";
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice(*w) == kNotAnswering; }, 4000))
            << notice(*w).toStdString();
        EXPECT_EQ(shown(*w, row, 1), QString()) << "a row not read yet shows blank";
        EXPECT_FALSE(answering.rescued()) << "the window froze while the share was stalled";
        EXPECT_LT(answering.longest(), 1000) << "the UI thread went without serving events";
    }

    // True once the window's first menu, popped up, shows within a second.
    bool firstMenuOpens() {
        QMenu* menu = w->menuBar()->actions().value(0)->menu();
        if (menu == nullptr) {
            return false;
        }
        menu->popup(w->mapToGlobal(QPoint(20, 40)));
        const bool shows = QTest::qWaitFor([&] { return menu->isVisible(); }, 1000);
        menu->close();
        return shows;
    }

    // True once the list, asked to, paints within a second.
    bool listRepaints() {
        int paints = 0;
        PaintCount counter(paints);
        QWidget* list = w->list()->viewport();
        list->installEventFilter(&counter);
        list->update();
        const bool painted = QTest::qWaitFor([&] { return paints > 0; }, 1000);
        list->removeEventFilter(&counter);
        return painted;
    }

    // What a search from the first row and a fit of every column find: the hit's
    // caption and row, and the widths of the first field columns.
    struct Found {
        QString hit;
        int row = -1;
        std::vector<int> widths;
        bool operator==(const Found&) const = default;
    };
    Found searchAndFit() {
        Found f;
        // The window's start empties the stored word.
        vorn::IniFile(vorn::settingsFilePath())
            .write(vorn::keys::Options::SearchWord, u"wide WIDE");
        w->list()->setCurrentIndex(w->listModel()->index(0, 0));
        vorntest::trigger(*w, "MenuCsvListSearchNext");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 30000));
        f.hit = vornui::testView(*w).Edit1->text();
        f.row = w->list()->currentIndex().row();
        vorntest::trigger(*w, "MenuCsvListFitColumnWidth");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 30000));
        for (int c = 1; c <= 3; ++c) {
            f.widths.push_back(w->list()->columnWidth(c));
        }
        return f;
    }

    // Brings `row` into view; its line has not been read before.
    void showRow(int row) {
        w->list()->scrollTo(w->listModel()->index(row, 1), QAbstractItemView::PositionAtTop);
        w->list()->viewport()->update();
    }

    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    vorntest::X11Connection x;
    std::unique_ptr<SlowShare> share;
    std::unique_ptr<vornui::TFormMain> w;
};

// Every read answered 20 ms late: the first page, the next page, every line and a
// search all show the file's lines.
TEST_F(SlowShareOnX11, OpensPagesShowsAllLinesAndSearches) {
    const fs::path file = share->put("share.csv", numbered(30000));
    // Loaded on a worker however small: a read of the share can take any time.
    EXPECT_TRUE(vorn::onSlowShare(file));
    EXPECT_FALSE(vorn::onSlowShare(home.path()));
    w = vorntest::startMainWindow({qpath(file)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 60000));
    ASSERT_GT(w->listModel()->rowCount(), 0);
    EXPECT_EQ(shown(*w, 0, 1), QStringLiteral("row1"));
    vorntest::trigger(*w, "MenuCsvListNext");
    ASSERT_GT(w->state().IntLineStart, 0);
    EXPECT_EQ(shown(*w, 0, 1), QStringLiteral("row%1").arg(w->state().IntLineStart + 1));

    vorntest::trigger(*w, "MenuCsvListLoadAll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 30000));
    ASSERT_EQ(w->listModel()->rowCount(), 30000);
    showRow(25000);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(*w, 25000, 2) == QStringLiteral("値25001"); }, 10000))
        << shown(*w, 25000, 2).toStdString();

    vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::Options::SearchWord, u"row29999");
    w->list()->setCurrentIndex(w->listModel()->index(0, 0));
    vorntest::trigger(*w, "MenuCsvListSearchNext");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->list()->currentIndex().row() == 29998; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 30000));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// A file named at start: the window is on the screen, painted with the load's progress,
// while the load runs, and Esc stops the load, leaving no file shown.
TEST_F(SlowShareOnX11, TheWindowIsOnTheScreenBeforeTheLoadEndsAndEscStopsIt) {
    // At 20 ms a read of the share, seconds of loading.
    const fs::path file = share->put("large.csv", numbered(1600000));
    auto win = std::make_unique<vornui::TFormMain>(QStringList{qpath(file)});
    int barPaints = 0;
    PaintCount counter(barPaints);
    win->statusBars().bottomWidget().installEventFilter(&counter);

    bool seen = false;
    QString progress;
    int colours = 0;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QWindow* handle = win->windowHandle();
        if (seen || !win->listBusy() || handle == nullptr || !handle->isExposed() ||
            barPaints == 0) {
            return;
        }
        seen = true;
        progress = win->statusBars().bottom().panelText(0);
        // What the screen holds where the window is: menus, boxes and text, not one fill.
        const QRect r = win->geometry();
        const QImage shot =
            win->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        QSet<QRgb> found;
        for (int y = 0; y < shot.height() && found.size() < 8; y += 3) {
            for (int x = 0; x < shot.width() && found.size() < 8; x += 3) {
                found.insert(shot.pixel(x, y));
            }
        }
        colours = static_cast<int>(found.size());
        QTest::keyClick(win.get(), Qt::Key_Escape);
    });
    look.start();
    win->show();  // returns once the load is over
    look.stop();

    ASSERT_TRUE(seen) << "the window was not on the screen while the file loaded";
    EXPECT_TRUE(progress.startsWith(QStringLiteral("読込中 "))) << progress.toStdString();
    EXPECT_GE(colours, 3) << "the window's place on the screen was not painted";
    EXPECT_TRUE(win->state().StrLoadFileName.empty()) << "the load ran to its end";
    EXPECT_EQ(win->listModel()->rowCount(), 0);
    EXPECT_FALSE(win->windowTitle().contains(QStringLiteral("large.csv")));
    EXPECT_TRUE(win->isVisible());
}

// With the share stalled the window paints, opens its menus and says after 2 s that
// the file does not answer; the rows being read stay blank, never spliced. Once the
// share answers they fill in and the notice goes.
TEST_F(SlowShareOnX11, StalledShareLeavesTheWindowAnsweringAndFillsInOnResume) {
    openAllLines(200000);
    const Answering answering(*share);
    share->stall();
    showRow(150000);

    EXPECT_TRUE(listRepaints()) << "no repaint";

    expectAnsweringWithRowBlank(answering, 150000);

    share->resume();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(*w, 150000, 1) == QStringLiteral("row150001"); }, 10000))
        << shown(*w, 150000, 1).toStdString();
    EXPECT_EQ(shown(*w, 150001, 2), QStringLiteral("値150002"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice(*w).isEmpty(); }, 3000))
        << notice(*w).toStdString();
}

// A page move with the share stalled: the page's rows and numbers are there at once,
// its cells blank until the share answers, and the window answers meanwhile.
TEST_F(SlowShareOnX11, StalledPageMoveLeavesTheWindowAnsweringAndFillsInOnResume) {
    w = vorntest::startMainWindow({qpath(share->put("share.csv", numbered(200000)))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 60000));
    ASSERT_EQ(shown(*w, 0, 1), QStringLiteral("row1"));
    const Answering answering(*share);
    share->stall();
    vorntest::trigger(*w, "MenuCsvListEnd");
    const int start = w->state().IntLineStart;
    ASSERT_GT(start, 190000);
    ASSERT_GT(w->listModel()->rowCount(), 0);
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("%1").arg(start + 1));

    expectAnsweringWithRowBlank(answering, 0);

    share->resume();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown(*w, 0, 1) == QStringLiteral("row%1").arg(start + 1); }, 10000))
        << shown(*w, 0, 1).toStdString();
    const int last = w->listModel()->rowCount() - 1;
    EXPECT_EQ(shown(*w, last, 2), QStringLiteral("値%1").arg(start + last + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice(*w).isEmpty(); }, 3000))
        << notice(*w).toStdString();
}

// An open of a file on a share that already stopped answering: the window paints,
// its menus open and it says after 2 s that the file does not answer. When the share
// answers the open goes on; Esc gives it up and the file shown before stays.
TEST_F(SlowShareOnX11, OpenOnAStalledShareLeavesTheWindowAnswering) {
    const fs::path before = home.write("before.csv", "local,1\r\n");
    const fs::path later = share->put("later.csv", numbered(1000));
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "the share answers");
        w = vorntest::startMainWindow({qpath(before)});
        ASSERT_EQ(shown(*w, 0, 1), QStringLiteral("local"));
        const Answering answering(*share);
        share->stall();
        QMenu* menu = w->menuBar()->actions().value(0)->menu();
        ASSERT_NE(menu, nullptr);
        bool menuOpened = false;
        bool told = false;
        QElapsedTimer t;
        t.start();
        QTimer probe;
        probe.setInterval(50);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!menuOpened && t.elapsed() > 300) {
                menu->popup(w->mapToGlobal(QPoint(20, 40)));
                menuOpened = menu->isVisible();
                menu->close();
            }
            told = told || notice(*w) == kNotAnswering;
            if ((told && menuOpened) || t.elapsed() > 6000) {
                if (esc) {
                    QTest::keyClick(w->list(), Qt::Key_Escape);
                } else {
                    share->resume();
                }
            }
        });
        probe.start();
        w->fileDisplay().openFile(qpath(later), true);
        probe.stop();
        const auto gaveUpAfter = t.elapsed();
        share->resume();
        EXPECT_TRUE(menuOpened) << "no menu";
        EXPECT_TRUE(told) << notice(*w).toStdString();
        EXPECT_FALSE(answering.rescued()) << "the window froze while the share was stalled";
        EXPECT_LT(answering.longest(), 1000) << "the UI thread went without serving events";
        if (esc) {
            EXPECT_LT(gaveUpAfter, 7000);
            EXPECT_EQ(w->state().StrLoadFileName, before.u16string());
            EXPECT_EQ(shown(*w, 0, 1), QStringLiteral("local"));
        } else {
            EXPECT_EQ(w->state().StrLoadFileName, later.u16string());
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return shown(*w, 0, 1) == QStringLiteral("row1"); }, 5000))
                << shown(*w, 0, 1).toStdString();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice(*w).isEmpty(); }, 3000))
            << notice(*w).toStdString();
        w.reset();
    }
}

// Esc closes the window at once with a read on the stalled share under way, and the
// end-of-run settings write is made; the stuck read is left behind.
TEST_F(SlowShareOnX11, EscClosesAtOnceWithTheShareStalled) {
    openAllLines(200000);
    const vorn::IniFile ini(vorn::settingsFilePath());
    ASSERT_EQ(ini.readInteger(u"FormMain", u"Width", -1), -1);
    const Answering answering(*share);
    share->stall();
    showRow(150000);
    QTest::qWait(300);  // the read of the rows is under way

    QElapsedTimer t;
    t.start();
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 1000));
    w.reset();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(answering.rescued()) << "the window froze while the share was stalled";
    EXPECT_GT(ini.readInteger(u"FormMain", u"Width", -1), 0) << "the end-of-run write";
}

// A search and a fit with the share stalled: the window paints, opens its menus, Esc
// stops the work at once and the window closes at once; once the share answers they
// find what they find on a local disk.
TEST_F(SlowShareOnX11, SearchAndFitWithTheShareStalledLeaveTheWindowAnswering) {
    constexpr int kLines = 60000;
    std::string text = numbered(kLines - 1);
    text += "row" + std::to_string(kLines) +
            ",値値値値値値値値値値値値値値値値値値値値,wide wide wide\r\n";
    dialogs.answerYes = true;  // the fit of more than 500 lines asks first

    const fs::path local = home.path() / "local.csv";
    std::ofstream(local, std::ios::binary) << text;
    openAllLinesOf(local, kLines);
    const Found onDisk = searchAndFit();
    ASSERT_EQ(onDisk.row, kLines - 1);
    w.reset();

    openAllLinesOf(share->put("share.csv", text), kLines);
    vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::Options::SearchWord, u"wide WIDE");
    for (const char* command : {"MenuCsvListSearchNext", "MenuCsvListFitColumnWidth"}) {
        SCOPED_TRACE(command);
        const Answering answering(*share);
        share->stall();
        w->list()->setCurrentIndex(w->listModel()->index(0, 0));
        vorntest::trigger(*w, command);
        ASSERT_TRUE(w->listBusy()) << "the work did not wait on the share";

        EXPECT_TRUE(listRepaints()) << "no repaint";
        EXPECT_TRUE(firstMenuOpens()) << "no menu";

        QTest::keyClick(w->list(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 1000)) << "Esc did not stop";
        EXPECT_TRUE(w->isVisible()) << "Esc stops the work, it does not close the window";
        EXPECT_FALSE(answering.rescued()) << "the window froze while the share was stalled";
        EXPECT_LT(answering.longest(), 1000) << "the UI thread went without serving events";
        share->resume();
    }
    EXPECT_EQ(searchAndFit(), onDisk);

    // The window closes at once with a search waiting on the stalled share.
    const Answering answering(*share);
    share->stall();
    vorntest::trigger(*w, "MenuCsvListSearchNext");
    ASSERT_TRUE(w->listBusy());
    QElapsedTimer t;
    t.start();
    w->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 1000));
    w.reset();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(answering.rescued()) << "the window froze while the share was stalled";
}

}  // namespace
