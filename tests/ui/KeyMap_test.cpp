// Keys of the main window: the key map file, the default key sets, close keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_file.h"
#include "logic/keys/key_map_line.h"
#include "logic/loading/file_loader.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/keys/ShortCutBinding.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::TempHome;
using vornui::TFormMain;

// Checks how the key map file, the default key sets and the close options decide what a key press
// does in the main window. A test writes its key map or settings into the temporary home, starts
// the window, which reads them, and then sends keys to the list. Results are seen through action
// signals, check marks, status panels and recorded messages. A last test covers the conversion of
// numeric shortcut values into Qt key sequences without any window.
QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

class Keys : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;

    std::unique_ptr<TFormMain> start(const QStringList& args = {}) {
        auto w = vorntest::startMainWindow(args);
        // Qt runs window shortcuts in the active window. Without activation the key presses in the
        // tests would do nothing, and the failure would point at the wrong place.
        EXPECT_TRUE(w->isActiveWindow());
        return w;
    }
    QAction* item(TFormMain& w, const char* name) { return w.menuItem(QString::fromLatin1(name)); }
    // Key map lines of a default set, with one line changed by `edit`.
    vorn::StringList keyMap(int exeType) { return vorn::InitKeyMap(exeType, {}); }
    // Has to be called before start(), because the window binds its keys from the file while
    // starting. The write gives a false value on success.
    void writeKeyMap(const vorn::StringList& lines) {
        ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), lines));
    }
};

TEST_F(Keys, FirstStartCreatesTheOlviFMKeyMap) {
    auto w = start();
    const auto file = vorn::readKeyMapFile(vorn::keyMapFilePath());
    // Reading can succeed and still find no file, so both are checked before the value is
    // dereferenced below.
    ASSERT_TRUE(file.ok() && file.value().has_value());
    // The launcher items carry their programs' names, so only the ids are the catalogue's.
    ASSERT_EQ(vorn::GetFunctionList(*file.value()), vorn::GetFunctionList(keyMap(0)));
    EXPECT_NE(std::find(file.value()->begin(), file.value()->end(), u"検索\t次を検索(&N)\tV\t1102"),
              file.value()->end());
    EXPECT_EQ(item(*w, "MenuCsvListSearchWord")->shortcut(), QKeySequence(Qt::Key_F));
    EXPECT_EQ(item(*w, "MenuReadSJIS")->shortcut(), QKeySequence(Qt::Key_3));
    EXPECT_EQ(item(*w, "MenuReadUTF16Be")->shortcut(), QKeySequence(Qt::Key_0));
    EXPECT_TRUE(item(*w, "MenuOpen")->shortcut().isEmpty());
    // The file just created matches the catalogue, so it is not treated as changed and Timer3 is
    // left off.
    EXPECT_TRUE(w->state().BoolKeyMapSame);
    EXPECT_FALSE(testView(*w).Timer3->isActive());
}

TEST_F(Keys, DefaultKeysRunTheirCommands) {
    // The first three bytes are あ in UTF-8, without a byte order mark. The forced Shift_JIS
    // reading further down must show something else in that cell.
    const auto f = home.write("u.csv", "\xE3\x81\x82,b\r\nc,d\r\n");
    auto w = start({qpath(f)});
    EXPECT_EQ(w->statusBars().bottom().panelText(6), QStringLiteral("UTF8  [BOM無]"));
    QSignalSpy find(item(*w, "MenuCsvListSearchWord"), &QAction::triggered);
    QSignalSpy next(item(*w, "MenuCsvListSearchNext"), &QAction::triggered);
    QSignalSpy prev(item(*w, "MenuCsvListSearchPrev"), &QAction::triggered);
    // F opens the modal search dialog: close it once it is up.
    QTimer::singleShot(0, [] {
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    QTest::keyClick(w->list(), Qt::Key_F);
    QTest::keyClick(w->list(), Qt::Key_V);
    QTest::keyClick(w->list(), Qt::Key_T);
    EXPECT_EQ(find.count(), 1);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(prev.count(), 1);
    // The dialog closed without a search: no word for the next and previous search.
    EXPECT_EQ(dialogs.messages, QStringList(2, QStringLiteral("検索語が設定されていません")));
    dialogs.messages.clear();

    // 3 forces Shift_JIS and reloads the file, keeping the CSV mode.
    item(*w, "MenuCsvEx1")->trigger();
    QTest::keyClick(w->list(), Qt::Key_3);
    EXPECT_TRUE(item(*w, "MenuCsvEx1")->isChecked());
    EXPECT_EQ(w->state().IntStrToCsvIndex, vorn::CsvMode::CommaQuoted);
    EXPECT_TRUE(item(*w, "MenuReadSJIS")->isChecked());
    EXPECT_FALSE(item(*w, "MenuReadAuto")->isChecked());
    EXPECT_EQ(w->statusBars().bottom().panelText(6), QStringLiteral("Shift_JIS"));
    EXPECT_EQ(w->statusBars().top().panelText(6), QStringLiteral("Shift_JIS"));
    EXPECT_NE(w->listModel()->cellText(0, 1), QStringLiteral("あ"));

    // The checked code again: no reload (a vanished file would be reported).
    std::filesystem::remove(f);
    QTest::keyClick(w->list(), Qt::Key_3);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A at last goes back to detection, and reloads.
    QTest::keyClick(w->list(), Qt::Key_A);
    EXPECT_TRUE(item(*w, "MenuReadAuto")->isChecked());
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("ファイルがありません")});
}

TEST_F(Keys, EveryCharacterCodeKeyChecksItsItem) {
    auto w = start();
    // The automatic item is last on purpose: it leaves the window in detection mode, which the
    // check after the loop relies on.
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_3, "MenuReadSJIS"},       {Qt::Key_4, "MenuReadJIS"},
        {Qt::Key_5, "MenuReadEUCJP"},      {Qt::Key_7, "MenuReadUTF7"},
        {Qt::Key_8, "MenuReadUTF8Bom"},    {Qt::Key_9, "MenuReadUTF8"},
        {Qt::Key_6, "MenuReadUTF16BomBe"}, {Qt::Key_0, "MenuReadUTF16Be"},
        {Qt::Key_1, "MenuReadUTF16BomLe"}, {Qt::Key_2, "MenuReadUTF16Le"},
        {Qt::Key_A, "MenuReadAuto"}};
    for (const auto& [key, name] : keys) {
        QTest::keyClick(w->list(), key);
        EXPECT_TRUE(item(*w, name)->isChecked()) << name;
        // Automatic detection has a panel text of its own; for the other items the text is taken
        // from the code that the key has just selected.
        EXPECT_EQ(w->statusBars().bottom().panelText(6),
                  w->menuItem(QString::fromLatin1(name)) == item(*w, "MenuReadAuto")
                      ? QStringLiteral("自動検出")
                      : vornui::qs(vorn::charCodeText(w->state().IntLoadCharIndex)))
            << name;
    }
    EXPECT_EQ(w->state().IntLoadCharIndex, vorn::CharCode::Detect);
}

TEST_F(Keys, TheCatalogueTakesTheLauncherCaptions) {
    vorn::IniFile ini(vorn::settingsFilePath());
    ini.createIfMissing();
    // Stored before the start, because the captions are made then. Of the whole path just the file
    // name editor.sh is added, and a launcher without a program keeps the trailing space after its
    // caption.
    ini.write(vorn::keys::Launcher[0].FolderFile, u"/opt/tools/editor.sh");
    auto w = start();
    EXPECT_EQ(item(*w, "MenuLauncherAuto1")->text(),
              QStringLiteral("外部プログラム １ 起動(&U) editor.sh"));
    EXPECT_EQ(w->state().StrListKeyMapOriginal[1],
              u"ファイル\t外部プログラム １ 起動(&U) editor.sh\t\t1011");
    EXPECT_EQ(item(*w, "MenuLauncherAuto2")->text(), QStringLiteral("外部プログラム ２ 起動(&V) "));
}

TEST_F(Keys, CloseKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* option;
        bool optionOn;
        bool closes;
    };
    // Shift+Q and Ctrl+Esc must not close the window. The keypad's Enter arrives with
    // KeypadModifier set, so that modifier has to be accepted where the others are not.
    const Case cases[] = {
        {Qt::Key_Q, Qt::NoModifier, "MenuCloseQkey", true, true},
        {Qt::Key_Q, Qt::ShiftModifier, "MenuCloseQkey", true, false},
        {Qt::Key_Q, Qt::NoModifier, "MenuCloseQkey", false, false},
        {Qt::Key_X, Qt::NoModifier, "MenuCloseXkey", true, true},
        {Qt::Key_Escape, Qt::NoModifier, "MenuCloseESCkey", true, true},
        {Qt::Key_Escape, Qt::ControlModifier, "MenuCloseESCkey", true, false},
        {Qt::Key_Return, Qt::NoModifier, "MenuCloseENTERkey", true, true},
        {Qt::Key_Enter, Qt::KeypadModifier, "MenuCloseENTERkey", true, true},
        {Qt::Key_Return, Qt::NoModifier, "MenuCloseENTERkey", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " key " + std::to_string(c.key));
        auto w = start();
        // The option is stored as soon as it changes, and the rows share one home. The third row
        // switches the Q option off and the next window starts with it off, so the item is toggled
        // only when it differs from what the row wants.
        if (item(*w, c.option)->isChecked() != c.optionOn)
            item(*w, c.option)->trigger();
        QTest::keyClick(w->list(), c.key, c.mods);
        EXPECT_EQ(!w->isVisible(), c.closes);
    }
}

TEST_F(Keys, CloseOptionIsWrittenAtOnce) {
    auto w = start();
    item(*w, "MenuCloseQkey")->trigger();
    EXPECT_FALSE(item(*w, "MenuCloseQkey")->isChecked());
    // Read through a new object while the window is still open, so a value written at closing time
    // would be too late.
    EXPECT_FALSE(vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::CsvList::CloseQkey));
    item(*w, "MenuCloseQkey")->trigger();
    EXPECT_TRUE(vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::CsvList::CloseQkey));
}

// The close option for Esc stays on, but the key map gives Esc to command 1021. The command must
// run once and the window must stay open.
TEST_F(Keys, AKeyBoundToEscOverridesTheCloseOption) {
    auto lines = keyMap(0);
    for (auto& l : lines) {
        // The tab is part of the match, so the whole id field is compared and not just its last
        // digits.
        if (l.ends_with(u"\t1021"))
            l = u"ファイル\t全て表示(&A)\tEsc\t1021";
    }
    writeKeyMap(lines);
    auto w = start();
    QSignalSpy all(item(*w, "MenuCsvListLoadAll"), &QAction::triggered);
    ASSERT_TRUE(item(*w, "MenuCloseESCkey")->isChecked());
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_EQ(all.count(), 1);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Keys, AChangedKeyMapIsResetWithANotice) {
    auto lines = keyMap(0);
    lines.erase(lines.begin());  // one line fewer, of a command every version has
    writeKeyMap(lines);
    auto w = start();
    EXPECT_FALSE(w->state().BoolKeyMapSame);
    // The notice is not expected to be there when start() returns, so the event loop is run until
    // it arrives, for at most 3 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 3000));
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("キーボード設定内容が変更になったので初期化しました")});
    // The file on disk has been replaced too: it lists all the commands of the default set again.
    EXPECT_EQ(vorn::GetFunctionList(*vorn::readKeyMapFile(vorn::keyMapFilePath()).value()),
              vorn::GetFunctionList(keyMap(0)));
    EXPECT_EQ(item(*w, "MenuCsvListSearchNext")->shortcut(), QKeySequence(Qt::Key_V));
}

TEST_F(Keys, AnUnreadableKeyMapIsReportedOnceAndTheCatalogueBinds) {
    // A folder in place of the file makes reading fail without depending on access rights. The
    // default keys still have to work, and the folder must not be replaced.
    std::filesystem::create_directory(vorn::keyMapFilePath());
    auto w = start();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("キー設定ファイルを読み込めません")));
    EXPECT_EQ(item(*w, "MenuCsvListSearchNext")->shortcut(), QKeySequence(Qt::Key_V));
    EXPECT_TRUE(std::filesystem::is_directory(vorn::keyMapFilePath()));
}

// The second default set has different keys but the same commands as the catalogue, so it counts
// as unchanged and is not reset. The digit 3 has no command in this set.
TEST_F(Keys, TheNotepadKeySetStaysInUse) {
    writeKeyMap(keyMap(1));
    auto w = start();
    EXPECT_TRUE(w->state().BoolKeyMapSame);
    EXPECT_EQ(item(*w, "MenuCsvListSearchWord")->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_TRUE(item(*w, "MenuReadSJIS")->shortcut().isEmpty());
    QSignalSpy next(item(*w, "MenuCsvListSearchNext"), &QAction::triggered);
    QSignalSpy prev(item(*w, "MenuCsvListSearchPrev"), &QAction::triggered);
    QTest::keyClick(w->list(), Qt::Key_F3);
    QTest::keyClick(w->list(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(prev.count(), 1);
}

// Alt and a letter that a menu (F, C) or a button below the list (E, C) shows as its
// access key runs the command the key map binds to it; a letter bound to nothing
// still opens its menu.
TEST_F(Keys, AltLetterKeysRunTheCommandsBoundToThem) {
    // The rows share one window and their order matters, since each page depends on the one
    // before. From the first page, Next shows rows 21 to 41, End shows 200 alone, and Top returns
    // to rows 1 to 21.
    const struct {
        const char* id;
        const char16_t* keyText;
        Qt::Key key;
        const char* item;
        const char* page;  // after the press
    } cases[] = {
        {"1205", u"Alt+F", Qt::Key_F, "MenuCsvListNext", "00021-00041"},
        {"1206", u"Alt+C", Qt::Key_C, "MenuCsvListEnd", "00200-00200"},
        {"1203", u"Alt+E", Qt::Key_E, "MenuCsvListTop", "00001-00021"},
    };
    auto lines = keyMap(0);
    for (auto& l : lines) {
        for (const auto& c : cases) {
            const std::u16string id = vornui::u16(QString::fromLatin1(c.id));
            if (l.ends_with(u"\t" + id)) {
                const auto fields = QString(vornui::qs(l)).split(QLatin1Char('\t'));
                // Only the third field, the key, is replaced. For 1205 the line becomes menu,
                // caption, Alt+F, 1205, so the file still lists the same commands and is not
                // reset.
                l = vornui::u16(fields[0] + u'\t' + fields[1] + u'\t' +
                                QString::fromUtf16(c.keyText) + u'\t' + fields[3]);
            }
        }
    }
    writeKeyMap(lines);
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += std::to_string(i) + ",x\n";
    auto w = start({qpath(home.write("a.csv", text))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QSignalSpy ran(item(*w, c.item), &QAction::triggered);
        QTest::keyClick(w->list(), c.key, Qt::AltModifier);
        EXPECT_EQ(ran.count(), 1);
        // The key must be used up by the command: no menu may have opened, and the focus must
        // still be on the list for the next press.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), w->list());
        EXPECT_EQ(
            (w->statusBars().bottom().panelText(2) + u'-' + w->statusBars().bottom().panelText(3))
                .toStdString(),
            c.page);
    }
    // No command is bound to Alt+S here, so the access key of the search menu works as usual. The
    // menu is closed afterwards, so that no popup outlives the test.
    QTest::keyClick(w->list(), Qt::Key_S, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("検索(&S)"));
    menu->close();
}

TEST_F(Keys, NavigationKeysResetTheSearchColumn) {
    auto w = start({qpath(home.write("n.csv", "a\r\nb\r\n"))});
    // Set by hand to stand for an earlier search. A navigation key puts it back to -1 and must
    // still move the current row from 0 to 1.
    w->state().IntSearchCol = 4;
    QTest::keyClick(w->list(), Qt::Key_Down);
    EXPECT_EQ(w->state().IntSearchCol, -1);
    EXPECT_EQ(w->list()->currentIndex().row(), 1);  // the list still moved
}

// A value is a key code plus modifier bits. 24641 is 16384 + 8192 + 65, which gives Ctrl, Shift
// and A; 8306 is 8192 + 114, which gives Shift and F3.
TEST(ShortCutBinding, ValuesToKeySequences) {
    using vornui::keySequencesFromShortCut;
    EXPECT_EQ(keySequencesFromShortCut(24641).value(0),
              QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    EXPECT_EQ(keySequencesFromShortCut(8306).value(0), QKeySequence(QStringLiteral("Shift+F3")));
    EXPECT_EQ(keySequencesFromShortCut(32).value(0), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(keySequencesFromShortCut(192).value(0), QKeySequence(Qt::Key_At));
    // Qt has separate keys for Return and the keypad's Enter, so this one value gives two
    // sequences.
    EXPECT_EQ(keySequencesFromShortCut(13).size(), 2);
    EXPECT_TRUE(keySequencesFromShortCut(0).isEmpty());
    EXPECT_TRUE(keySequencesFromShortCut(8192).isEmpty());  // modifiers without a key
}

}  // namespace
