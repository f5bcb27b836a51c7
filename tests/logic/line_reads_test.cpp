#include "logic/loading/line_reads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "logic/loading/file_loader.h"
#include "logic/loading/read_thread.h"
#include "support/temp_home.h"

namespace {

using namespace std::chrono_literals;
using vorntest::bytesOf;
using vorntest::TempHome;
using Hand = vorn::LineReads::Hand;

// The reads' answers, as the UI thread would be told of them.
struct Told {
    std::mutex lock;
    std::condition_variable cv;
    int count = 0;
    void tell() {
        std::lock_guard hold(lock);
        ++count;
        cv.notify_all();
    }
    bool waitPast(int seen) {
        std::unique_lock hold(lock);
        return cv.wait_for(hold, 5s, [&] { return count > seen; });
    }
};

// Asks until the line is in hand, collecting answers as they are told.
Hand readLine(vorn::LineReads& reads, Told& told, const vorn::LineStore& store, std::size_t i,
              std::u16string& out) {
    for (int tries = 0; tries < 20; ++tries) {
        int seen = 0;
        {
            std::lock_guard hold(told.lock);
            seen = told.count;
        }
        // What arrived before `seen` is taken in here; what comes later is told.
        reads.collect(store);
        const Hand h = reads.head(store, i, out);
        if (h != Hand::Waiting) {
            return h;
        }
        if (!told.waitPast(seen)) {
            break;
        }
    }
    ADD_FAILURE() << "line " << i << " never came in";
    return Hand::Waiting;
}

vorn::ViewerState loaded(const std::filesystem::path& path, vorn::CharCode code) {
    vorn::ViewerState st;
    st.StrLoadFileName = path.u16string();
    st.IntLoadCharIndex = code;
    EXPECT_EQ(vorn::LoadFile(st).outcome, vorn::LoadReport::Outcome::Loaded);
    return st;
}

// A head read on the reader's thread is the head the store decodes itself: cut
// characters, shifts left open, UTF-16, a line longer than one read, and heads whose
// bytes hold fewer units than first read for.
TEST(LineReads, HeadsAreThoseTheStoreDecodes) {
    // A kanji and a letter by turns: more than four bytes a unit.
    std::string jisRun;
    for (int i = 0; i < 300; ++i) {
        jisRun += bytesOf({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42}) + "a";
    }
    const struct {
        const char* name;
        std::string bytes;
        vorn::CharCode code;
    } cases[] = {
        {"Shift_JIS with a cut pair", bytesOf({0x82, 0xA0, 0x0D, 0x0A, 0x41, 0x82}),
         vorn::CharCode::ShiftJis},
        {"UTF-8 over several lines", "a,\xE3\x81\x82\xE3\x81\x84\r\n\r\nb,c\r\n",
         vorn::CharCode::Utf8},
        {"UTF-16 LE with mark", bytesOf({0xFF, 0xFE, 'a', 0, 0x0D, 0, 0x0A, 0, 0x42, 0x30}),
         vorn::CharCode::Detect},
        {"JIS, shifting at every character", jisRun + "\r\nx\r\n", vorn::CharCode::Jis},
        {"zero byte inside a line", std::string("ab\0cd\r\nef\r\n", 11), vorn::CharCode::ShiftJis},
        {"a line longer than one read", "s\r\n" + std::string(300000, 'L') + "\r\nt",
         vorn::CharCode::ShiftJis},
    };
    TempHome home;
    for (const auto& c : cases) {
        const auto st = loaded(home.write("t.txt", c.bytes), c.code);
        for (std::uint64_t units : {1, 3, 7, 200, 200000}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(units) + " units");
            Told told;
            vorn::LineReads reads(units, [&] { told.tell(); });
            for (std::size_t i = st.StrListLoadFile.size(); i-- > 0;) {
                std::u16string async, direct;
                ASSERT_EQ(readLine(reads, told, st.StrListLoadFile, i, async), Hand::Ready);
                st.StrListLoadFile.head(i, units, direct);
                EXPECT_EQ(async, direct) << "line " << i;
            }
        }
    }
}

// Bytes changed under the index: a line read before stays as it was, a line read
// after shows as unreadable, never made of the new bytes.
TEST(LineReads, LinesOfAFileRewrittenUnderTheIndex) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "line " + std::to_string(i) + ",abcdefghij\r\n";
    }
    TempHome home;
    const auto path = home.write("a.csv", text);
    const auto st = loaded(path, vorn::CharCode::ShiftJis);
    Told told;
    vorn::LineReads reads(1000, [&] { told.tell(); });
    std::u16string line;
    ASSERT_EQ(readLine(reads, told, st.StrListLoadFile, 3, line), Hand::Ready);
    EXPECT_EQ(line, u"line 3,abcdefghij");

    std::string other = text;
    for (char& ch : other) {
        ch = ch == 'l' ? 'L' : ch;  // the same size and line ends, other bytes
    }
    const auto when = std::filesystem::last_write_time(path);
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << other;
    std::filesystem::last_write_time(path, when);

    EXPECT_EQ(readLine(reads, told, st.StrListLoadFile, 90000, line), Hand::Unreadable);
    EXPECT_EQ(line, u"");
    ASSERT_EQ(readLine(reads, told, st.StrListLoadFile, 3, line), Hand::Ready);
    EXPECT_EQ(line, u"line 3,abcdefghij");
}

// A read that does not return holds up neither the owner nor its going: the thread
// is left behind and ends once the read returns.
TEST(ReadThread, ReadThatDoesNotReturnIsLeftBehind) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto ended = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> answered{0};
    std::atomic<bool> sawWaiting{false};
    std::promise<void> gone;
    std::future<void> goneNow = gone.get_future();
    std::thread([&] {
        {
            vorn::ReadThread thread([&] { ++answered; });
            thread.post([released, ended] {
                released.wait();
                ended->fetch_add(1);
            });
            thread.post([ended] { ended->fetch_add(10); });  // not begun: dropped at the end
            for (int i = 0; i < 200 && thread.waiting() < 50ms; ++i) {
                std::this_thread::sleep_for(5ms);
            }
            sawWaiting = thread.waiting() >= 50ms && !thread.idle();
        }
        gone.set_value();
    }).detach();
    const bool goneWhileStuck = goneNow.wait_for(5s) == std::future_status::ready;
    release.set_value();
    if (!goneWhileStuck) {
        goneNow.wait();
    }
    EXPECT_TRUE(goneWhileStuck) << "the owner waited for the read";
    EXPECT_TRUE(sawWaiting);
    for (int i = 0; i < 200 && ended->load() == 0; ++i) {
        std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ended->load(), 1) << "the read left behind ran on, the one after it was dropped";
    EXPECT_EQ(answered.load(), 0) << "no answer after the owner went";
}

}  // namespace
