// The window starts and shows its file whatever garbage the side files and the
// file manager's handle argument hold, and no side file is lost on the way.

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/table/CsvTableModel.h"

#include "logic/keys/key_map_file.h"
#include "logic/loading/file_loader.h"
#include "logic/search/highlight_marks.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/file/FileDisplay.h"

namespace {

namespace fs = std::filesystem;
using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;

std::string garbage() {
    std::string g = "[\r\n=\r\n[Setting]\r\nFontSize=99999999999\r\n\t\t\t\t\r\n\xFF\xFE";
    for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < 256; ++b) {
            g.push_back(static_cast<char>(b * 7 + i));
        }
    }
    g.push_back('\x0D');  // odd length, ends in half a line end
    return g;
}

TEST(BadInput, GarbageSideFilesAndHandleArgument) {
    const char* sideFiles[] = {"VornCsv.ini",         "VornCsv-KeyMap.txt", "VornCsv-Recent.txt",
                               "VornCsv-History.txt", "VornCsv-Title.txt",  "VornCsv-Sel.txt",
                               "VornCsv-Find.txt"};
    for (const QString& handle :
         {QStringLiteral("hwnd=12ab\u00e9;$(x)"), QStringLiteral("hwnd=99999999999999999999"),
          QStringLiteral("hwnd="), QStringLiteral("hwnd=-"), QStringLiteral("hwnd=%h%h")}) {
        SCOPED_TRACE(handle.toStdString());
        TempHome home;
        FakeDialogs dialogs;
        for (const char* name : sideFiles) {
            home.write(name, garbage());
        }
        const fs::path shown = home.write("shown.csv", "a,b\r\nc,d\r\n");
        {
            auto w = vorntest::startMainWindow({handle, qpath(shown)}, false);
            QTest::qWait(50);
            EXPECT_EQ(w->state().StrLoadFileName, shown.u16string());
            EXPECT_EQ(w->state().StrListLoadFile.size(), 2u);
            w->close();
        }
        for (const char* name : sideFiles) {
            std::error_code ec;
            EXPECT_GT(fs::file_size(home.path() / name, ec), 0u) << name;
        }
    }
}

// Files a viewer meets in the wild, opened in a window that shows another file. A
// refused one gives its message and leaves the display as it was; a shown one gives
// its lines, its code and the notices it calls for. None crashes or hangs.
TEST(BadInput, FilesOpenedInTheWindow) {
    struct Row {
        const char* what;
        std::function<fs::path(const TempHome&)> make;
        QString refusal;             // the message of a refused file, else empty
        std::size_t lines;           // of a shown file
        QString codePanel;           // of a shown file
        QString notice;              // a message that must come, or empty
        std::u16string last = u"?";  // the last line of a shown file, "?" for not checked
    };
    auto file = [](const char* name, std::string bytes) {
        return [name, bytes](const TempHome& h) { return h.write(name, bytes); };
    };
    const QString binaryNotice =
        QStringLiteral("不正な文字を含んでいますので\r\n書き換え禁止ファイルとして扱います");
    const std::vector<Row> rows = {
        {"missing file",
         [](const TempHome& h) { return h.path() / "gone.csv"; },
         QStringLiteral("ファイルがありません"),
         0,
         {},
         {}},
        {"a folder",
         [](const TempHome& h) { return h.path(); },
         QStringLiteral("フォルダは開けません"),
         0,
         {},
         {}},
        // Reading its own memory at offset 0 fails even for root.
        {"a file that cannot be read",
         [](const TempHome&) { return fs::path("/proc/self/mem"); },
         QStringLiteral("ファイルを読み込めません: Input/output error"),
         0,
         {},
         {}},
        {"empty file", file("empty.csv", ""), {}, 0, QStringLiteral("Shift_JIS"), {}},
        {"binary file",
         file("bin.dat", std::string("\x7F"
                                     "ELF\x02\x01\x01\0\0\0\r\n\x03\0>\0",
                                     16)),
         {},
         2,
         QStringLiteral("バイナリファイル"),
         binaryNotice},
        {"odd-length UTF-16 with mark",
         file("odd.txt", std::string("\xFF\xFE"
                                     "a\0\r\0\n\0b",
                                     9)),
         {},
         2,
         QStringLiteral("UTF16 [BOM有 LittleEndian]"),
         {}},
        {"a 50 MB line",
         file("long.csv", "a," + std::string(50'000'000, 'x') + "\r\nb\r\n"),
         {},
         2,
         QStringLiteral("Shift_JIS"),
         QStringLiteral("１行の行数が 16384 文字を超えた行があります"),
         u"b"},
        {"ten million empty lines",
         [](const TempHome& h) {
             std::string s;
             s.reserve(20'000'000);
             for (int i = 0; i < 10'000'000; ++i) {
                 s += "\r\n";
             }
             return h.write("empty-lines.csv", s);
         },
         {},
         10'000'000,
         QStringLiteral("Shift_JIS"),
         {},
         u""},
        {"a sparse file over 4 GiB",
         [](const TempHome& h) {
             const auto path = h.path() / "sparse.csv";
             std::ofstream f(path, std::ios::binary);
             f.seekp((std::int64_t{4} << 30) + 5);
             f << "last,line\r\nreally,last\r\n";
             return path;
         },
         {},
         2,
         QStringLiteral("バイナリファイル"),
         binaryNotice,
         u"really,last"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempHome home;
        FakeDialogs dialogs;
        const fs::path before = home.write("before.csv", "p,q\r\n");
        auto w = vorntest::startMainWindow({qpath(before)}, false);
        const QString caption = w->windowTitle();
        const fs::path path = row.make(home);
        w->fileDisplay().openFile(qpath(path), true);
        QTest::qWait(400);  // notices come a moment after the load
        if (!row.refusal.isEmpty()) {
            EXPECT_EQ(dialogs.messages, QStringList{row.refusal});
            EXPECT_EQ(w->windowTitle(), caption);
            EXPECT_EQ(w->state().StrLoadFileName, before.u16string());
            EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("p"));
        } else {
            EXPECT_EQ(w->state().StrLoadFileName, path.u16string());
            EXPECT_EQ(w->state().StrListLoadFile.size(), row.lines);
            EXPECT_EQ(w->statusBars().bottom().panelText(6), row.codePanel);
            if (row.notice.isEmpty()) {
                EXPECT_EQ(dialogs.messages, QStringList{});
            } else {
                EXPECT_TRUE(dialogs.messages.contains(row.notice))
                    << dialogs.messages.join(u'|').toStdString();
            }
            if (row.last != u"?") {
                std::u16string last = u"?";
                vorn::GetLine(w->state(), static_cast<std::int64_t>(row.lines) - 1, last);
                EXPECT_EQ(last, row.last);
            }
        }
        w->close();
    }
}

// A key map of 10 MB: when its ids are the catalogue's it stays in force as it is
// (huge captions and all); when they are not, the catalogue replaces it. Either way
// the window starts with working keys.
TEST(BadInput, KeyMapOfTenMegabytes) {
    TempHome home;
    FakeDialogs dialogs;
    const fs::path shown = home.write("shown.csv", "a,b\r\n");
    { vorntest::startMainWindow({qpath(shown)}, false)->close(); }  // writes the catalogue
    const auto catalogue = vorn::readKeyMapFile(vorn::keyMapFilePath());
    ASSERT_TRUE(catalogue.ok() && catalogue.value());
    const vorn::StringList lines = *catalogue.value();

    vorn::StringList padded = lines;
    const std::size_t pad = 10'000'000 / 2 / padded.size();
    for (auto& line : padded) {
        line.insert(line.find(u'\t') + 1, std::u16string(pad, u'長'));
    }
    vorn::StringList repeated;
    for (std::size_t units = 0; units < 10'000'000 / 2;) {
        for (const auto& line : lines) {
            repeated.push_back(line);
            units += line.size() + 2;
        }
    }
    struct Row {
        const char* what;
        vorn::StringList file;
        bool kept;
    };
    for (const Row& row : {Row{"ids of the catalogue, 10 MB of captions", padded, true},
                           Row{"the catalogue over and over", repeated, false}}) {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), row.file));
        const std::string before = home.read("VornCsv-KeyMap.txt");
        ASSERT_GT(before.size(), 9'000'000u);
        {
            auto w = vorntest::startMainWindow({qpath(shown)}, false);
            EXPECT_EQ(w->state().StrListLoadFile.size(), 1u);
            EXPECT_EQ(w->menuItem(QStringLiteral("MenuCsvListSearchWord"))->shortcut(),
                      QKeySequence(Qt::Key_F));
            w->close();
        }
        const auto after = vorn::readKeyMapFile(vorn::keyMapFilePath());
        ASSERT_TRUE(after.ok() && after.value());
        if (row.kept) {
            EXPECT_EQ(home.read("VornCsv-KeyMap.txt"), before);
        } else {
            EXPECT_EQ(*after.value(), lines);
        }
    }
}

// A highlight word file of a million words is read whole, marks the cells that hold
// one of them, and is left as it was; page moves keep working.
TEST(BadInput, HighLightWordFileOfAMillionWords) {
    TempHome home;
    FakeDialogs dialogs;
    std::string words = "\xEF\xBB\xBF";
    char buf[16];
    for (int i = 0; i < 1'000'000; ++i) {
        std::snprintf(buf, sizeof buf, "k%06d\r\n", i);
        words += buf;
    }
    const fs::path wordFile = home.write("words.txt", words);
    std::string csv;
    for (int i = 0; i < 2500; ++i) {
        csv += i == 2499 ? "a,K123456,b\r\n" : "a,k12345,b\r\n";  // k12345 is no word
    }
    const fs::path shown = home.write("shown.csv", csv);
    {
        vorn::IniFile ini(vorn::settingsFilePath());
        ASSERT_FALSE(ini.write(vorn::keys::CsvListHighLight::FileName, wordFile.u16string()));
        ASSERT_FALSE(ini.write(vorn::keys::CsvListHighLight::None, false));
        ASSERT_FALSE(ini.write(vorn::keys::CsvListHighLight::Col, true));
    }
    {
        auto w = vorntest::startMainWindow({qpath(shown)}, false);
        EXPECT_EQ(w->state().StrListHighLight.size(), 1'000'000u);
        auto* m = w->listModel();
        auto colour = [m](int r, int c) {
            return m->data(m->index(r, c), Qt::ForegroundRole).value<QColor>();
        };
        EXPECT_EQ(colour(0, 2), QColor(Qt::blue));  // the first page has none
        w->menuItem(QStringLiteral("MenuCsvListEnd"))->trigger();
        const int last = m->rowCount() - 1;
        EXPECT_EQ(m->cellText(last, 2), QStringLiteral("K123456"));
        EXPECT_EQ(colour(last, 2), QColor(Qt::red));
        EXPECT_EQ(colour(last, 1), QColor(Qt::blue));
        w->close();
    }
    EXPECT_EQ(home.read("words.txt"), words);
}

}  // namespace
