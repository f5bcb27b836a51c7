// Ten viewers, each a process of its own, on one settings folder: each changes a
// different setting and opens a different file, and all close at nearly the same
// moment. The files stay whole and hold every change.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "logic/common/utf.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/recent_history.h"
#include "support/main_window.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorntest::qpath;
using vorntest::TempHome;

// More than the six entries expected in the recent list, so the test also sees the oldest files
// drop out of it.
constexpr int kViewers = 10;

// Valid UTF-16 little-endian with the mark, every line ended by CR LF and each one a
// section or a key; gives the lines.
std::vector<std::u16string> wholeSideFile(const std::string& bytes) {
    EXPECT_TRUE(bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE');
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::u16string text;
    // The bound i + 1 keeps an odd last byte from being read as half a unit. The low byte comes
    // first: 0x5B 0x00 gives 0x005B, the opening bracket.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
            // Steps over the low half just checked; otherwise the next turn would report it as
            // unpaired.
            ++i;
        } else {
            EXPECT_FALSE(c >= 0xDC00 && c <= 0xDFFF) << "unpaired surrogate at " << i;
        }
    }
    // The loop below gives only lines that end in CR LF, so a cut-off last line would be missing
    // from the result; this check is what reports it.
    EXPECT_TRUE(text.ends_with(u"\r\n"));
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos;
         start = end + 2) {
        // "[A]\r\nk=1\r\n" gives "[A]" and "k=1"; the search then starts at the end of the text,
        // finds nothing and stops.
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Each viewer reports "ready" before the next is started, then all wait on one file whose creation
// lets them go. What they leave on disk is checked twice: as raw bytes, then through the program's
// own readers.
TEST(SharedSettingsFolder, TenViewersClosingTogetherKeepEveryChange) {
    TempHome home;
    const fs::path go = home.path() / "go";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every child gets the same home folder, which is what makes them share the files.
    env.insert(QStringLiteral("VORNCSV_HOME"), qpath(home.path()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<fs::path> files;
    std::vector<std::unique_ptr<QProcess>> viewers;
    for (int i = 0; i < kViewers; ++i) {
        files.push_back(home.write("file" + std::to_string(i) + ".csv", "a,b\r\n"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        // The viewer's number, its own file and the path of the go file, which does not exist yet.
        p->start(QStringLiteral(VORNCSV_VIEWER_PROCESS),
                 {QString::number(i), qpath(files.back()), qpath(go)});
        // One after the other up to here, so that the order of use is known.
        while (!p->canReadLine() && p->state() != QProcess::NotRunning) {
            // The wait is short so that the loop also notices a viewer that ended without printing
            // a line; the ASSERT below then shows its error output.
            p->waitForReadyRead(100);
        }
        ASSERT_EQ(p->readLine().trimmed().toStdString(), "ready")
            << p->readAllStandardError().toStdString();
        viewers.push_back(std::move(p));
    }
    // The temporary stream is closed at the end of this statement, before the first wait begins.
    std::ofstream(go).put('g');
    for (auto& p : viewers) {
        // The limit of two minutes holds for each viewer in turn, not for all ten together.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    const auto lines = wholeSideFile(home.read("VornCsv.ini"));
    for (const auto& line : lines) {
        const bool section = line.starts_with(u"[") && line.ends_with(u"]");
        const auto eq = line.find(u'=');
        // A key needs at least one character before the equals sign: "k=" passes, "=1" does not.
        EXPECT_TRUE(section || (eq != std::u16string::npos && eq > 0)) << vorn::toUtf8(line);
    }
    const vorn::IniFile ini(home.path() / "VornCsv.ini");
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    } changes[] = {
        {u"CsvList", u"DispNum", u"9"},
        {u"CsvList", u"ColWidth", u"5"},
        {u"CsvList", u"TopToFiler", u"0"},
        {u"CsvList", u"CloseWithFiler", u"0"},
        {u"CsvList", u"RetMarkLf", u"1"},
        {u"CsvList", u"RetMarkNone", u"0"},
        {u"CsvList", u"ShowFileNameFull", u"1"},
        {u"CsvList", u"ShowFileNameOnly", u"0"},
        {u"StatusBar", u"PositionTop", u"0"},
        {u"CsvList", u"CloseQkey", u"0"},
        {u"CsvList", u"CloseXkey", u"0"},
        {u"CsvList", u"CloseENTERkey", u"0"},
        // Left alone by all of them.
        {u"CsvList", u"CloseESCkey", u"1"},
        {u"CsvList", u"RetMarkRet", u"0"},
        {u"StatusBar", u"PositionBottom", u"1"},
        {u"FormMain", u"State", u"NORMAL"},
    };
    for (const auto& c : changes) {
        // The fallback equals none of the expected values, so a key lost by one viewer's write
        // over another's cannot pass.
        EXPECT_EQ(ini.readString(c.section, c.key, u"missing"), c.value) << vorn::toUtf8(c.key);
    }

    // Recent files in the order of use; every file left in the history.
    wholeSideFile(home.read("VornCsv-Recent.txt"));
    const vorn::StringList recent = vorn::loadRecent();
    ASSERT_EQ(recent.size(), 6u);
    for (int n = 0; n < 6; ++n) {
        // Newest first: n = 0 is files[9], the last one started, and n = 5 is files[4].
        EXPECT_EQ(recent[static_cast<std::size_t>(n)],
                  files[static_cast<std::size_t>(kViewers - 1 - n)].u16string());
    }
    wholeSideFile(home.read("VornCsv-History.txt"));
    const vorn::StringList history = vorn::loadHistory();
    // Has to be an ASSERT, as the loop below takes the first ten entries without looking at the
    // size again.
    ASSERT_EQ(history.size(), 128u);
    for (const auto& f : files) {
        const vorn::StringList first(history.begin(), history.begin() + kViewers);
        // An entry is "0", a tab and the path. Ten different files all found among ten entries
        // fill them exactly; their order is not checked.
        EXPECT_NE(std::find(first.begin(), first.end(), u"0\t" + f.u16string()), first.end()) << f;
    }
    // No file with ".tmp" in its name may remain in the folder once all viewers have closed.
    for (const auto& e : fs::directory_iterator(home.path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

}  // namespace
