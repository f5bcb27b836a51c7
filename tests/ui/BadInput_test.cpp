// The window starts and shows its file whatever garbage the side files and the
// file manager's handle argument hold, and no side file is lost on the way.

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/TFormMain.h"
#include "keys/key_map_file.h"
#include "settings/ini_file.h"
#include "settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "table/highlight_marks.h"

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
        EXPECT_EQ(vorn::highLightMarkCount(w->state()), 0);  // the first page has none
        w->menuItem(QStringLiteral("MenuCsvListEnd"))->trigger();
        EXPECT_EQ(vorn::highLightMarkCount(w->state()), 1);
        EXPECT_EQ(w->state().ArrayListHighLightRow[0], 2499);
        EXPECT_EQ(w->state().ArrayListHighLightCol[0], 1);
        w->close();
    }
    EXPECT_EQ(home.read("words.txt"), words);
}

}  // namespace
