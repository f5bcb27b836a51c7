// The key map viewer and the help viewer.

#include "ui/keys/TFormKeyMap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_file.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/common/QtText.h"
#include "ui/keys/TFormHelp.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::TempHome;
using vornui::TFormHelp;
using vornui::TFormKeyMap;

// The tests compare the whole message list with this text, so an extra message fails them as
// surely as a missing one.
const QString kMissing = QStringLiteral("キーボード設定のファイルが在りませんでした");

// Shortcuts and Alt mnemonics work only in the active window, and activation arrives through the
// event loop, so this waits until Qt reports it. Call it before sending any keys.
void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
}

// Presses a button by its Alt mnemonic, so the letter in its caption is tested too. Qt holds such
// a button down for a moment and emits the click on release; without the wait the caller would
// read the list or the clipboard before the click had taken effect.
void press(QPushButton* button, Qt::Key key) {
    QTest::keyClick(button->window(), key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
}

class KeyMapViewer : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;

    // Call this before constructing the viewer. The write returns an error value that is false on
    // success, and a failed ASSERT here leaves only this helper, not the calling test.
    void showAll(bool all) {
        ASSERT_FALSE(
            vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::ShowKeyMapItem::All, all));
    }
    // Reads the key texts from top to bottom as displayed, so comparing two results shows the
    // effect of a sort.
    static QStringList keyColumn(const TFormKeyMap& v) {
        QStringList out;
        for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i)
            out << v.ListView1->topLevelItem(i)->text(2);
        return out;
    }
};

TEST_F(KeyMapViewer, ShowsTheKeyMapInFileOrderThenSortedAndCopiesWhatItShows) {
    ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), vorn::InitKeyMap(0, {})));
    TFormKeyMap v;
    activate(&v);
    ASSERT_EQ(v.ListView1->topLevelItemCount(), int(vorn::kCatalogueSize));
    const QTreeWidgetItem* first = v.ListView1->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("ファイル"));
    EXPECT_EQ(first->text(1), QStringLiteral("開く(&O)... "));
    EXPECT_EQ(first->text(3), QStringLiteral("1001"));
    EXPECT_EQ(v.ListView1->currentItem(), first);

    press(v.ButtonSort1, Qt::Key_K);
    const QStringList keys = keyColumn(v);
    // This is not plain string order, which would put Ctrl+C between A and F. The fifteen
    // one-character keys fill rows 0 to 14, digits before letters, and Ctrl+C follows in row 15.
    EXPECT_EQ(keys.mid(0, 16),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                           QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), QStringLiteral("A"), QStringLiteral("F"),
                           QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("V"),
                           QStringLiteral("Ctrl+C")}));
    // Command 1001 has no key, as the doubled tab in the second copy below shows. An empty key
    // therefore sorts after these keys, not before them.
    EXPECT_EQ(v.ListView1->topLevelItem(16)->text(3), QStringLiteral("1001"));

    press(v.ButtonCopyToClip, Qt::Key_L);
    const QString copied = QGuiApplication::clipboard()->text();
    // The copy follows the order on display, so it now starts with the row of key 0, its four
    // columns joined by tabs.
    EXPECT_TRUE(copied.startsWith(
        QStringLiteral("文字コード\tUTF-16 [BOM無 ビッグエンディアン](&C)\t0\t1308\r\n")));
    // Line breaks stand between rows and not after the last one: three rows would give two breaks.
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), int(vorn::kCatalogueSize) - 1);

    // Sorting by key must not lose the file order, since this button has to bring it back.
    press(v.ButtonSort0, Qt::Key_N);
    press(v.ButtonCopyToClip, Qt::Key_L);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("ファイル\t開く(&O)... \t\t1001\r\nファイル\t")));

    // A message could still be pending on a timer, so checking at once would prove nothing. The
    // pause gives it time to appear.
    QTest::qWait(150);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QTest::keyClick(v.ListView1, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(KeyMapViewer, TheChangeFileAndAMissingFile) {
    // With the setting off the viewer reads VornCsv-KeyDiff.txt instead of the full key map.
    showAll(false);
    {
        // Only the byte-order mark: an empty table and no message.
        home.write("VornCsv-KeyDiff.txt", std::string("\xFF\xFE", 2));
        TFormKeyMap v;
        activate(&v);
        EXPECT_EQ(v.ListView1->topLevelItemCount(), 0);
        QTest::qWait(150);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    {
        home.write("VornCsv-KeyDiff.txt",
                   vorntest::utf16File(
                       u"検索\t検索(&F)\tShift+F\t1101\r\n移動\t先頭(&T)\tHome\t1203\r\n"));
        TFormKeyMap v;
        activate(&v);
        // File order comes first, Shift+F before Home; the sort below must swap the two rows.
        EXPECT_EQ(keyColumn(v), (QStringList{QStringLiteral("Shift+F"), QStringLiteral("Home")}));
        press(v.ButtonSort1, Qt::Key_K);
        EXPECT_EQ(keyColumn(v), (QStringList{QStringLiteral("Home"), QStringLiteral("Shift+F")}));
    }
    std::filesystem::remove(home.path() / "VornCsv-KeyDiff.txt");
    TFormKeyMap v;
    activate(&v);
    EXPECT_FALSE(v.fileExisted());
    // The message waits until the window is up.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Showing and activating the window has already run the event loop, yet the timer is still
    // pending. The message comes only when it fires.
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }));
    EXPECT_EQ(dialogs.messages, QStringList{kMissing});
    press(v.ButtonCopyToClip, Qt::Key_L);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

class HelpViewer : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
};

TEST_F(HelpViewer, ReadsTheHelpTextByItsByteOrderMark) {
    // Each pair holds the raw bytes and the text expected from them. CR+LF becomes a single line
    // feed, and a line break at the very end adds no empty last line, as the second case shows.
    // The third is a big-endian mark followed by three two-byte units, eight bytes in all. The
    // last begins with 0x83, which cannot start a UTF-8 character, so it falls through to
    // Shift_JIS.
    const std::pair<std::string, QString> cases[] = {
        {"\xEF\xBB\xBF"
         "ヘルプ\r\n二行目",
         QStringLiteral("ヘルプ\n二行目")},
        {vorntest::utf16File(u"ヘルプ\r\n"), QStringLiteral("ヘルプ")},
        {std::string("\xFE\xFF\x30\xD8\x30\xEB\x30\xD7", 8), QStringLiteral("ヘルプ")},
        // No mark: UTF-8 when it is valid, else Shift_JIS.
        {"ヘルプ", QStringLiteral("ヘルプ")},
        {"\x83\x77\x83\x8B\x83\x76", QStringLiteral("ヘルプ")},
    };
    for (const auto& [bytes, text] : cases) {
        const auto path = home.write("help.txt", bytes);
        TFormHelp help(nullptr, path);
        EXPECT_EQ(help.Memo1->toPlainText(), text);
    }
    // A missing help file gives an empty text and no message, unlike a missing key map file.
    TFormHelp missing(nullptr, home.path() / "none.txt");
    EXPECT_EQ(missing.Memo1->toPlainText(), QString());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HelpViewer, NoWrapReadOnlyAndTabsEveryFourCharacters) {
    TFormHelp help(nullptr, home.write("help.txt", "a\tb"));
    EXPECT_TRUE(help.Memo1->isReadOnly());
    EXPECT_EQ(help.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The distance is in pixels and follows the text's own font: an average width of 8 would give
    // 32.
    EXPECT_DOUBLE_EQ(help.Memo1->tabStopDistance(),
                     4.0 * help.Memo1->fontMetrics().averageCharWidth());
    EXPECT_EQ(help.windowTitle(), QStringLiteral("ヘルプ表示"));
}

TEST_F(HelpViewer, ClosesOnEscAndOnTheKeyOfTheCloseCommand) {
    {
        // The default sets give the close command no key: only Esc.
        ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), vorn::InitKeyMap(0, {})));
        TFormHelp help(nullptr, home.write("help.txt", "x"));
        activate(&help);
        EXPECT_TRUE(help.MenuClose->shortcut().isEmpty());
        // Q does nothing yet, which makes it a fair key to assign in the second half. Esc counts
        // only without modifiers, so Shift+Esc must leave the window open too.
        QTest::keyClick(help.Memo1, Qt::Key_Q);
        EXPECT_TRUE(help.isVisible());
        QTest::keyClick(help.Memo1, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(help.isVisible());
        QTest::keyClick(help.Memo1, Qt::Key_Escape);
        EXPECT_FALSE(help.isVisible());
    }
    vorn::StringList keyMap = vorn::InitKeyMap(0, {});
    // The third field is the key, here Q. The file has to be written before the viewer is built,
    // because the shortcut is checked on a fresh window.
    keyMap[10] = u"ファイル\t終了(&Q && &X)\tQ\t1031";
    ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), keyMap));
    TFormHelp help(nullptr, home.write("help.txt", "x"));
    activate(&help);
    EXPECT_EQ(help.MenuClose->shortcut(), QKeySequence(Qt::Key_Q));
    // The key goes to the text, not the menu; the shortcut has to win even while the read-only
    // text has the focus.
    QTest::keyClick(help.Memo1, Qt::Key_Q);
    EXPECT_FALSE(help.isVisible());
}

// The help's menu is as large as the main window's, not as its fixed-pitch text.
TEST_F(HelpViewer, MenuTakesTheMenuBarsFontSize) {
    auto w = vorntest::startMainWindow({}, false);
    bool shown = false;
    // Triggering the menu item blocks in the help's modal loop, so the checks are queued first and
    // run inside that loop. A failed ASSERT returns only from the lambda, which is why the flag is
    // tested afterwards.
    QTimer::singleShot(0, [&] {
        auto* help = qobject_cast<TFormHelp*>(QApplication::activeModalWidget());
        ASSERT_NE(help, nullptr);
        shown = true;
        const int barPixels = QFontInfo(w->menuBar()->font()).pixelSize();
        EXPECT_EQ(QFontInfo(help->MainMenu1->font()).pixelSize(), barPixels);
        EXPECT_EQ(QFontInfo(help->MainMenu1->actions().value(0)->menu()->font()).pixelSize(),
                  QFontInfo(w->menuBar()->actions().value(0)->menu()->font()).pixelSize());
        EXPECT_EQ(QFontInfo(help->Memo1->font()).pixelSize(), 19);  // the text keeps its font
        // Ends the modal loop; without it the trigger below would not return.
        help->close();
    });
    w->menuItem(QStringLiteral("MenuCsvListShowHelp"))->trigger();
    EXPECT_TRUE(shown);
}

// The help text the build wrote beside the program.
TEST_F(HelpViewer, ShowsTheBuiltHelpText) {
    TFormHelp help(nullptr, VORNCSV_HELP_FILE);
    const QString text = help.Memo1->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("VornCsv ヘルプ")));
    EXPECT_TRUE(text.contains(QStringLiteral("次を検索(&N)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Shift+F3")));
    // The editor's text uses bare line feeds, so a carriage return left here would mean the line
    // breaks were not converted on reading.
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
}

}  // namespace
