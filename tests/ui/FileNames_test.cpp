// File names that are not UTF-8, from the command line to Recent and History.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>

#include "logic/common/utf.h"
#include "logic/settings/recent_history.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/StartArguments.h"
#include "ui/common/QtText.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;

TEST(FileNames, NameThatIsNotUtf8OpensByItsBytes) {
    TempHome home;
    FakeDialogs dialogs;
    // "データ.csv" in Shift_JIS, as an old archive leaves it.
    const std::string bytes = home.path().string() + "/\x83\x66\x81\x5B\x83\x5E.csv";
    {
        std::FILE* f = std::fopen(bytes.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("a,b\r\nc,d\r\n", f);
        std::fclose(f);
    }
    // Shown as Shift_JIS, opened by its bytes.
    const std::u16string shown = u"データ.csv";
    char program[] = "VornCsv";
    std::string arg = bytes;
    char* argv[] = {program, arg.data(), nullptr};
    const QStringList args = vornui::programArguments(2, argv);

    auto w = vorntest::startMainWindow(args, false);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(w->listModel()->rowCount(), 2);
    EXPECT_EQ(vorn::nameBytes(w->state().StrLoadFileName), bytes);
    EXPECT_EQ(w->windowTitle(), vornui::qs(shown + u" - VornCsv"));
    EXPECT_EQ(w->menuItem(QStringLiteral("MenuRecent1"))->text(),
              QStringLiteral("&1 ") + qpath(home.path()) + QStringLiteral("/データ.csv"));

    // Another file on display, then this one again from the recent files.
    dialogs.openAnswer = qpath(home.write("other.csv", "x\r\n"));
    w->menuItem(QStringLiteral("MenuOpen"))->trigger();
    ASSERT_EQ(w->listModel()->rowCount(), 1);
    w->menuItem(QStringLiteral("MenuRecent2"))->trigger();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(w->listModel()->rowCount(), 2);
    EXPECT_EQ(vorn::nameBytes(w->state().StrLoadFileName), bytes);

    // Kept in the side files so that the next start finds the same bytes.
    w->close();
    w.reset();
    const vorn::StringList history = vorn::loadHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(vorn::nameBytes(history.front()), "0\t" + bytes);
    const vorn::StringList recent = vorn::loadRecent();
    EXPECT_EQ(vorn::nameBytes(recent.front()), bytes);
}

// Named relative to a folder whose name is not UTF-8 either: the full name is made from
// the bytes of both.
TEST(FileNames, RelativeNameThatIsNotUtf8Opens) {
    TempHome home;
    FakeDialogs dialogs;
    const std::filesystem::path folder = home.path() / "\xFF dir";
    std::filesystem::create_directories(folder / "sub");
    const std::string full = folder.string() + "/x\xFE.csv";
    {
        std::FILE* f = std::fopen(full.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("a\r\nb\r\nc\r\n", f);
        std::fclose(f);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const char* relative : {"x\xFE.csv", "./x\xFE.csv", "sub/../x\xFE.csv"}) {
        SCOPED_TRACE(relative);
        char program[] = "VornCsv";
        std::string arg = relative;
        char* argv[] = {program, arg.data(), nullptr};
        auto w = vorntest::startMainWindow(vornui::programArguments(2, argv), false);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        dialogs.messages.clear();
        EXPECT_EQ(w->listModel()->rowCount(), 3);
        EXPECT_EQ(vorn::nameBytes(w->state().StrLoadFileName), full);
    }
    std::filesystem::current_path(before);
}

}  // namespace
