// The window starts and shows its file whatever garbage the side files and the
// file manager's handle argument hold, and no side file is lost on the way.

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <string>

#include "app/TFormMain.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"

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
                               "VornCsv-History.txt", "VornCsv-Title.txt",  "VornCsv-Sel.txt"};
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

}  // namespace
