// The file changes while it is loaded: between its opening and its first read, between
// two blocks of the first pass, and after the first pass. A new time, the same bytes
// written again or bytes added at the end change nothing that was indexed: the load
// gives the lines as they are. Other bytes never make a line of two versions, and a
// file cut short is told: neither crashes the load.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorn::LoadReport;
using vorntest::TempHome;

// MidFirstPass: in the middle of the file, when blocks after were read ahead.
enum class When { BeforeFirstRead, AfterFirstBlock, MidFirstPass, AfterFirstPass };
enum class What { Touch, SameBytes, OtherBytes, Truncate, Append };

// Over one block of the first pass (4 MiB) and many units.
constexpr int kLines = 300000;

std::string text(const char* form, const char* end) {
    std::string s;
    char buf[64];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(buf, sizeof buf, form, i);
        s += buf;
        s += end;
    }
    return s;
}

std::u16string lineOf(const char* form, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, form, i);
    return vorn::fromUtf8(buf);
}

constexpr char kOld[] = "line %07d,abcdefghij";
constexpr char kNew[] = "LINE %07d,ABCDEFGHIJ";  // as long: the same line starts

void writeAt(const fs::path& p, const std::string& bytes, int flags) {
    const int fd = ::open(p.c_str(), O_WRONLY | flags);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void change(What what, const fs::path& p, const std::string& old, const std::string& other) {
    switch (what) {
        case What::Touch:
            ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), nullptr, 0), 0);
            break;
        case What::SameBytes:
            writeAt(p, old, 0);  // in place, as an editor saving an unchanged file
            break;
        case What::OtherBytes:
            writeAt(p, other, 0);
            break;
        case What::Truncate:
            fs::resize_file(p, 1 << 20);
            break;
        case What::Append:
            writeAt(p, old + "more,lines\r\n", 0);
            break;
    }
}

struct Case {
    When when;
    What what;
    const char* end;  // the line ending: CR LF is indexed in the first pass, CR in a second
    bool onThreads;   // blocks read ahead on several threads
};

std::string nameOf(const Case& c) {
    const char* when[] = {"BeforeFirstRead", "AfterFirstBlock", "MidFirstPass", "AfterFirstPass"};
    const char* what[] = {"Touch", "SameBytes", "OtherBytes", "Truncate", "Append"};
    return std::string(when[static_cast<int>(c.when)]) + "_" + what[static_cast<int>(c.what)] +
           (c.end[1] == '\n' ? "_CrLf" : "_Cr") + (c.onThreads ? "_OnThreads" : "");
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (When when :
         {When::BeforeFirstRead, When::AfterFirstBlock, When::MidFirstPass, When::AfterFirstPass}) {
        for (What what :
             {What::Touch, What::SameBytes, What::OtherBytes, What::Truncate, What::Append}) {
            for (const char* end : {"\r\n", "\r"}) {
                cases.push_back({when, what, end, false});
                cases.push_back({when, what, end, true});
            }
        }
    }
    return cases;
}

class ChangeDuringLoad : public testing::TestWithParam<Case> {};

TEST_P(ChangeDuringLoad, NeverCrashesNorSplicesNorBlanks) {
    const Case& c = GetParam();
    TempHome home;
    const std::string old = text(kOld, c.end);
    const std::string other = text(kNew, c.end);
    const fs::path path = home.write("a.csv", old);
    // Written long ago: a change now cannot fall in the same clock tick.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));

    vorn::OpenedForLoad opened = vorn::openForLoad(path.u16string());
    ASSERT_TRUE(opened.file);
    if (c.when == When::BeforeFirstRead) {
        change(c.what, path, old, other);
    }
    vorn::IndexProgress progress;
    bool changed = c.when == When::BeforeFirstRead;
    const std::uint64_t size = old.size();
    progress.stepped = [&](std::uint64_t done) {
        const bool now = c.when == When::AfterFirstBlock ? done < size
                         : c.when == When::MidFirstPass  ? done >= size / 2 && done < size
                                                         : done == size;
        if (!changed && now) {
            changed = true;
            change(c.what, path, old, other);
        }
    };
    const vorn::LoadSplit split =
        c.onThreads ? vorn::LoadSplit{3, 1 << 16, 1 << 16} : vorn::LoadSplit{1, 0, 0};
    vorn::PreparedLoad p = vorn::prepareLoad(opened, vorn::CharCode::Detect, &progress, split);
    ASSERT_TRUE(changed);

    const bool keepsBytes =
        c.what == What::Touch || c.what == What::SameBytes || c.what == What::Append;
    const LoadReport& r = p.report;
    if (keepsBytes) {
        ASSERT_EQ(r.outcome, LoadReport::Outcome::Loaded) << vorn::toUtf8(r.message);
        EXPECT_TRUE(r.warnings.empty());
        ASSERT_EQ(p.lines.size(), static_cast<std::size_t>(kLines));
    }
    if (r.outcome != LoadReport::Outcome::Loaded) {
        ASSERT_EQ(r.outcome, LoadReport::Outcome::Refused);
        EXPECT_EQ(vorn::toUtf8(r.message),
                  c.what == What::Truncate
                      ? "ファイルを読み込めません: 読み込み中にファイルが短くなりました"
                      : "ファイルを読み込めません: 読み込み中にファイルが変更されました");
        return;
    }
    if (c.what == What::Truncate) {
        // Only a second pass can still be cut short after the first pass read it all.
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_EQ(vorn::toUtf8(r.warnings[0]),
                  "読み込み中にファイルが短くなったため、途中までしか表示できません");
    }
    // Every line is one version's, whole, or is told unreadable: never blank text.
    std::u16string s;
    std::size_t readable = 0;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const bool ok = p.lines.line(i, s);
        EXPECT_EQ(ok, !p.lines.unreadable(i)) << i;
        if (!ok) {
            EXPECT_TRUE(s.empty());
            continue;
        }
        ++readable;
        const auto k = static_cast<int>(i);
        if (s != lineOf(kOld, k) && s != lineOf(kNew, k)) {
            ADD_FAILURE() << "line " << i << ": " << vorn::toUtf8(s);
            break;
        }
        if (keepsBytes && s != lineOf(kOld, k)) {
            ADD_FAILURE() << "line " << i << ": " << vorn::toUtf8(s);
            break;
        }
    }
    if (keepsBytes) {
        EXPECT_EQ(readable, p.lines.size());
        EXPECT_NE(p.lines.checkChange(path), vorn::FileChange::Rewritten);
    }
    if (c.what == What::OtherBytes && c.when == When::BeforeFirstRead) {
        // Nothing was read before the change: the new bytes are the ones indexed.
        EXPECT_EQ(readable, p.lines.size());
        EXPECT_EQ(p.lines.line(kLines - 1), lineOf(kNew, kLines - 1));
    }
    if (c.what == What::OtherBytes && c.when != When::BeforeFirstRead) {
        EXPECT_LT(readable, p.lines.size());
        EXPECT_EQ(p.lines.checkChange(path), vorn::FileChange::Rewritten);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeDuringLoad, testing::ValuesIn(allCases()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
