// The main window's menus as the table of their items builds them, the one lookup of
// an item, and every command of the catalogue reached by its key.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_file.h"
#include "logic/keys/key_text.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "platform/fake/fake_window_system.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/MenuItems.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/filer/WindowSystemAccess.h"
#include "ui/rowview/RowViewCommands.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vornui::MenuId;
using vornui::TFormMain;

// One line per item: name|caption|checkable checked enabled|keys; "----" a separator.
QString menuTree(TFormMain& w, const QString& skipCheckOf = {}) {
    // Goes through the menu bar and the direct items of each menu; a nested menu would show as one
    // plain line. Each entry of the bar must have a menu, as it is used without a test.
    QString out;
    for (QAction* top : w.menuBar()->actions()) {
        out += top->text() + QLatin1Char('\n');
        for (QAction* a : top->menu()->actions()) {
            if (a->isSeparator()) {
                out += QStringLiteral("  ----\n");
                continue;
            }
            // The named item is printed as unchecked whatever its state. Seen uses this so that a
            // command which only flips its own check does not pass as having run.
            const bool checked = a->isChecked() && a->objectName() != skipCheckOf;
            // All six texts go into one arg() call, which fills the places in a single pass. With
            // chained calls, a percent sign and a digit in a caption would be taken for a place.
            out += QStringLiteral("  %1|%2|%3%4%5|%6\n")
                       .arg(a->objectName(), a->text(),
                            a->isCheckable() ? QStringLiteral("c") : QStringLiteral("-"),
                            checked ? QStringLiteral("x") : QStringLiteral("-"),
                            a->isEnabled() ? QStringLiteral("e") : QStringLiteral("-"),
                            QKeySequence::listToString(a->shortcuts()));
        }
    }
    return out;
}

TEST(MainMenus, AreBuiltAsTheProgramDefinesThem) {
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    auto w = vorntest::startMainWindow({}, false);
    // The whole tree is compared as one text, so a changed order, caption, key, check or enabled
    // state shows up, and so does a new item. Whoever changes a menu on purpose has to change the
    // matching line here. The two items that act on a file manager are expected to be disabled, as
    // none started this window.
    EXPECT_EQ(menuTree(*w), QString::fromUtf8(R"(ファイル(&F)
  MenuOpen|開く(&O)... |--e|
  MenuFileReload|再読み込み(&R)|--e|R
  MenuFileFollow|追加された行を追って表示(&G)|c-e|
  ----
  MenuLauncherAuto1|外部プログラム １ 起動(&U) |--e|
  MenuLauncherAuto2|外部プログラム ２ 起動(&V) |--e|
  MenuLauncherAuto3|外部プログラム ３ 起動(&W) |--e|
  MenuLauncherAuto4|外部プログラム ４ 起動(&Y) |--e|
  MenuLauncherAuto5|外部プログラム ５ 起動(&Z) |--e|
  ----
  MenuRecent1|&1 |--e|
  MenuRecent2|&2 |--e|
  MenuRecent3|&3 |--e|
  MenuRecent4|&4 |--e|
  MenuRecent5|&5 |--e|
  MenuRecent6|&6 |--e|
  ----
  MenuCsvListLoadAll|全て表示(&A)|c-e|
  MenuCsvListFitColumnWidth|カラム幅の自動調整(&C)|--e|
  MenuAddHeader|ヘッダーに現在行を設定(&H)|--e|
  MenuInitHeader|ヘッダーを初期化(&I)|--e|
  MenuCsvListFitThisColumn|現在の列の幅を自動調整(&D)|--e|
  ----
  MenuCsvListCopyLine|行をコピー(&L)|--e|Ctrl+C
  MenuCsvListCopyCell|セルをコピー(&T)|--e|
  MenuCsvListCopyAll|表示中の行を全てコピー(&P)|--e|
  MenuCsvListCopySelection|選択範囲をタブ区切りでコピー(&S)|--e|
  ----
  MenuCsvListClose|終了(&Q && &X)|--e|
検索(&S)
  MenuCsvListSearchWord|検索(&F)|--e|F
  MenuCsvListSearchNext|次を検索(&N)|--e|V
  MenuCsvListSearchPrev|前を検索(&P)|--e|T
  ----
  MenuCsvListFilter|検索語を含む行だけ表示(&R)|c-e|
  MenuCsvListFilterColumn|現在の列に検索語を含む行だけ表示(&L)|c-e|
  MenuCsvListFilterNot|検索語を含まない行だけ表示(&X)|c-e|
  MenuCsvListFilterByCell|現在のセルの値で絞り込み(&V)|--e|
  MenuCsvListSearchBeyondPage|ページを越えて検索(&B)|c-e|
移動(&M)
  MenuCsvListJump|行へ移動(&G)...|--e|
  ----
  MenuCsvListTop|先頭(&T)|--e|
  MenuCsvListPrev|前ページ(&P)|--e|
  MenuCsvListNext|次ページ(&N)|--e|
  MenuCsvListEnd|最後(&E)|--e|
文字コード(&C)
  MenuReadSJIS|Shift_JIS(&S)|c-e|3
  MenuReadJIS|JIS(&J)|c-e|4
  MenuReadEUCJP|EUC-JP(&E)|c-e|5
  MenuReadUTF7|UTF-7(&7)|c-e|7
  MenuReadUTF8Bom|UTF-8 [BOM有](&8)|c-e|8
  MenuReadUTF8|UTF-8 [BOM無](&V)|c-e|9
  MenuReadUTF16BomBe|UTF-16 [BOM有 ビッグエンディアン](&B)|c-e|6
  MenuReadUTF16Be|UTF-16 [BOM無 ビッグエンディアン](&C)|c-e|0
  MenuReadUTF16BomLe|UTF-16 [BOM有 リトルエンディアン](&L)|c-e|1
  MenuReadUTF16Le|UTF-16 [BOM無 リトルエンディアン](&M)|c-e|2
  ----
  MenuReadAuto|自動検出(&A)|cxe|A
表示(&V)
  MenuCsvListHiLightNone|強調表示を無効(&N)|cxe|
  MenuCsvListHiLightRow|強調表示を有効 行単位(&R)|c-e|
  MenuCsvListHiLightCol|強調表示を有効 カラム単位(&C)|c-e|
  ----
  MenuStatusBarTopVisible|上部ステータスバーを表示(&P)|cxe|
  MenuStatusBarBottomVisible|下部ステータスバーを表示(&M)|cxe|
  ----
  MenuShowFileNameOnly|ファイル名は名前のみ表示(&N)|cxe|
  MenuShowFileNameFull|ファイル名はフルパス表示(&F)|c-e|
  ----
  MenuCsvListSortAsc|現在の列で昇順に並べ替え(&A)|c-e|
  MenuCsvListSortDesc|現在の列で降順に並べ替え(&D)|c-e|
  MenuCsvListSortOff|元の順序に戻す(&O)|--e|
  MenuCsvListSortCodePoint|文字列は文字コード順に並べ替え(&U)|c-e|
  ----
  MenuCsvListRetMarkRet|改行文字 <Ret> (&T)|c-e|
  MenuCsvListRetMarkLf|改行文字 <Lf> (&F)|c-e|
  MenuCsvListRetMarkNone|改行文字 空白 (&E)|cxe|
設定(&T)
  MenuCsvListFontColor|文字色(&F)...|--e|
  MenuCsvListBackColor|背景色(&B)...|--e|
  ----
  MenuCsvListHiligtFile|強調表示のファイル名(&G)...|--e|
  MenuCsvListFontColorHilightRow|強調表示の文字色 行単位(&H)...|--e|
  MenuCsvListFontColorHilightCol|強調表示の文字色 カラム単位(&I)...|--e|
  MenuCsvListHiligtFileShow|強調表示のファイル表示(&D)...|--e|
  ----
  MenuLauncherSetting|外部プログラムの設定(&L)...|--e|
  ----
  MenuCloseESCkey|ESCキーで終了(&E)|cxe|
  MenuCloseENTERkey|Enterキーで終了(&R)|cxe|
  MenuCloseQkey|Qキーで終了(&Q)|cxe|
  MenuCloseXkey|Xキーで終了(&X)|cxe|
  ----
  MenuCsvListKeyBoard|キーボード設定(&K)...|--e|
  ----
  MenuSameAsOlviView|文字色(サイズ)と背景色、記号表示色はolviViewと同じ(&A)|c-e|
  MenuParameter|パラメータ設定(&I)...|--e|
CSV設定(&Z)
  MenuCsvAuto|自動検出(&A)|cxe|
  MenuCsvEx1|カンマ区切り 11,"22,22",33 (&M)|c-e|
拡張(&W)
  MenuTextSetFocus|テキストを選択(&E)...|--e|
  MenuFilerSetFocus|ファイラーを選択(&I)...|--e|
  ----
  MenuParentShow|ファイラーを前面に表示(&G)|---|
  MenuSendMessageToFiler|ファイラーにファイル名を送信(&F)|---|
  ----
  MenuShowLog|ログ表示(&L)..|--e|
  ----
  MenuSendTopToFiler|ファイラーと連携時：終了時にファイラーを前面に表示(&T)|cxe|
  MenuCloseWithFiler|ファイラーと連携時：ファイラーの終了を検知して終了(&F)|cxe|
ヘルプ(&H)
  MenuCsvListShowHelp|ヘルプ表示(&C)...|--e|
  ----
  MenuAbout|バージョン情報(&A)...|--e|
)"));
}

TEST(MainMenus, EveryCommandOfTheCatalogueHasOneItem) {
    // A multiset, because a command given to two items must be counted twice; a set would swallow
    // the second.
    std::multiset<std::u16string_view> commands;
    std::set<std::u16string_view> names;
    for (const auto& row : vornui::menuRows()) {
        const auto name = vornui::menuItemName(row);
        EXPECT_FALSE(name.empty()) << int(row.id);
        // An empty caption is allowed only from Recent1 on, compared by the order of the ids. An
        // item without a fixed caption that is placed before Recent1 in the enumeration fails
        // here.
        EXPECT_FALSE(vornui::menuItemCaption(row).empty() && row.id < MenuId::Recent1)
            << int(row.id);
        // The second part of insert's result is false for a name already there, so two items with
        // the same name are caught.
        EXPECT_TRUE(names.insert(name).second) << vornui::qs(name).toStdString();
        // Items that belong to no command have an empty one and stay out of the count.
        if (!row.command.empty())
            commands.insert(row.command);
    }
    for (const auto& c : vorn::commandCatalogue())
        EXPECT_EQ(commands.count(c.id), 1U) << vornui::qs(c.id).toStdString();
    // The loop above shows that each command has exactly one item. Equal sizes then rule out an
    // item with a command the catalogue does not know.
    EXPECT_EQ(commands.size(), vorn::commandCatalogue().size());
}

// What a user can see of the window and what it leaves behind, but for the check of
// the item just chosen: a command that changes none of it did not run.
struct Seen {
    // The first three members are references, so the window, the dialogs and the list of modal
    // windows must outlive this object. They are read anew at each call.
    TFormMain& w;
    vorntest::FakeDialogs& dialogs;
    const QStringList& modals;
    // Adds what happens beyond the window, in the test below the files of started programs and the
    // calls to the window system.
    std::function<std::string()> outside;

    // Puts the whole state into one string, to be taken before and after a command and compared.
    // The argument names the item whose own check is left out.
    std::string operator()(const QString& item) const {
        std::ostringstream out;
        out << menuTree(w, item).toStdString() << w.windowTitle().toStdString() << '\n'
            << w.isVisible() << w.statusBars().bottom().isVisible()
            << w.statusBars().top().isVisible() << '\n';
        for (int i = 0; i < 9; ++i)
            out << w.statusBars().bottom().panelText(i).toStdString() << '|'
                << w.statusBars().top().panelText(i).toStdString() << '\n';
        // Titles and widths of the columns are part of the picture, since the commands that fit a
        // column or set the header may change nothing else.
        const auto* m = w.listModel();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString() << ':'
                << w.list()->columnWidth(c) << ' ';
        for (int r = 0; r < m->rowCount(); ++r) {
            for (int c = 0; c < m->columnCount(); ++c)
                out << m->cellText(r, c).toStdString() << ',';
            out << '\n';
        }
        // The font and the colours have no text in the list, so a command that only sets a colour
        // would go unseen without them.
        const auto& look = w.listLook();
        out << look.FontDialog1Font.toString().toStdString()
            << look.FontDialog1Color.name().toStdString()
            << look.ColorDialog1Color.name().toStdString()
            << look.ColorDialog2Color.name().toStdString() << '\n'
            << w.list()->currentIndex().row() << ',' << w.list()->currentIndex().column() << ' '
            << testView(w).Edit1->text().toStdString() << ' ' << testView(w).Timer8->isActive()
            << w.state().IntSearchCol << w.state().rowView.on() << '\n'
            << QApplication::clipboard()->text().toStdString() << '\n'
            << dialogs.messages.join(u'|').toStdString() << dialogs.questions.size()
            << dialogs.openCalls.size() << dialogs.folderRequests.size() << '\n'
            << modals.join(u'|').toStdString() << '\n';
        // Catches windows that stay open beside the main one, by class name. Modal ones are closed
        // by the test's timer and show up through the list of modals instead.
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (t != &w && t->isVisible())
                out << t->metaObject()->className() << ' ';
        }
        // The settings are read from the disk each time, so a command whose one effect is a stored
        // value is seen too.
        std::ifstream ini(vorn::settingsFilePath(), std::ios::binary);
        out << '\n' << ini.rdbuf() << '\n' << outside();
        return out.str();
    }
};

// Keys no control of the window takes for itself, one for each command.
QKeyCombination keyOfCommand(std::size_t i) {
    // Numbers 0 to 35 are the twelve function keys under three sets of modifiers. The quotient
    // picks the set and the remainder the key: 14 gives Ctrl and F3.
    if (i < 36) {
        const Qt::KeyboardModifiers mods[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                              Qt::ControlModifier | Qt::ShiftModifier};
        return QKeyCombination(mods[i / 12], Qt::Key(Qt::Key_F1 + int(i % 12)));
    }
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    // Numbers 36 to 61 are the letters with Ctrl and Shift, so 40 is E. The function keys used the
    // same modifiers above, but the keys differ, so no combination comes twice.
    if (i < 62)
        return QKeyCombination(both, Qt::Key(Qt::Key_A + int(i - 36)));
    // Numbers 62 to 71 are the digits, so 65 is 3.
    if (i < 72)
        return QKeyCombination(both, Qt::Key(Qt::Key_0 + int(i - 62)));
    // Numbers 72 to 83 are F1 to F12 with Ctrl and Alt. A higher number would run past F12, which
    // shortCutValue() does not translate, so the test below refuses a catalogue of more than 84
    // commands.
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier,
                           Qt::Key(Qt::Key_F1 + int(i - 72)));
}

// Turns a Qt key into the number that keyTextFromShortCut() takes: a key code with one added value
// per modifier. Ctrl and F3 give 114 + 16384 = 16498.
int shortCutValue(QKeyCombination k) {
    int vk = 0;
    const int key = k.key();
    // Qt numbers its function keys far above the characters, so they are moved to 112 and up; F3
    // is 112 + 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        vk = 112 + (key - Qt::Key_F1);
    else
        vk = key;  // letters and digits have their characters' codes
    // Each modifier's value is a power of two above the key codes used here, so the sums stay
    // distinct: Ctrl, Shift and A make 65 + 8192 + 16384 = 24641.
    if (k.keyboardModifiers() & Qt::ShiftModifier)
        vk += 8192;
    if (k.keyboardModifiers() & Qt::ControlModifier)
        vk += 16384;
    if (k.keyboardModifiers() & Qt::AltModifier)
        vk += 32768;
    return vk;
}

// Goes the whole way of a key: a first window writes the key map, the test gives each command a
// key of its own in that file, and a second window reads it. Then each key is pressed and has to
// change something in the text that Seen makes.
TEST(MainMenus, EveryCommandIsBoundFromTheKeyMapAndRunsItsHandler) {
    namespace fs = std::filesystem;
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    // The font and the colours answered here must differ from those the window starts with, or the
    // commands that set them would seem to do nothing.
    dialogs.fontAnswer = vornui::FontChoice{QFont(QStringLiteral("Serif"), 21), QColor(1, 2, 3)};
    dialogs.colourAnswer = QColor(4, 5, 6);
    vorn::platform::FakeWindowSystem ws;
    ws.open(77, u"filer");
    vornui::setWindowSystem(&ws);
    // Takes the fake window system out again however the test ends, also when an ASSERT returns
    // early. It is declared after the fake, so it runs while that still exists, and before the
    // window, which is gone by then.
    struct Restore {
        ~Restore() { vornui::setWindowSystem(nullptr); }
    } restore;

    std::string lines;
    // The multiples of 7 modulo 30 give each number from 0 to 29 once and out of order: 7, 14, 21,
    // 28, 5 and so on. Sorting in either direction therefore moves rows. The first character is
    // outside ASCII, so that reading the file in another encoding changes what is shown.
    for (int i = 1; i <= 30; ++i)
        lines += "\xE3\x81\x82" + std::to_string(i * 7 % 30) + ",\"b,b\",longer text " +
                 std::to_string(i) + "\r\n";
    const auto file = home.write("all.csv", lines);
    const vorn::IniFile ini(vorn::settingsFilePath());
    // write() gives back a value that counts as true on failure, hence the ASSERT_FALSE around it
    // here and further down.
    ASSERT_FALSE(ini.write(vorn::keys::CsvList::DispNum, 0));
    // Each launcher starts a program that leaves a file in its own folder.
    std::vector<fs::path> started;
    for (int n = 1; n <= 5; ++n) {
        // With a folder for each program, the file left behind also tells which of the five was
        // started.
        const fs::path folder = home.path() / ("tool" + std::to_string(n));
        fs::create_directories(folder);
        fs::copy_file(VORNCSV_ARGV_RECORDER, folder / "record");
        // The launchers count from 1 in the folder names and from 0 in the array of keys.
        ASSERT_FALSE(ini.write(vorn::keys::Launcher[static_cast<std::size_t>(n - 1)].FolderFile,
                               vornui::u16(vorntest::qpath(folder / "record"))));
        started.push_back(folder / "argv.bin");
    }
    const auto catalogue = vorn::commandCatalogue();
    // 84 is what keyOfCommand() can give without repeating itself or leaving the known keys: 36 +
    // 26 + 10 + 12.
    ASSERT_LE(catalogue.size(), 84U);
    {
        // The first start writes the key map with the captions the window has.
        auto first = vorntest::startMainWindow({}, false);
    }
    auto map = vorn::readKeyMapFile(vorn::keyMapFilePath());
    // Two separate conditions: the reading succeeded, and there was a key map to read. Both must
    // hold before the list is taken out.
    ASSERT_TRUE(map.ok() && map.value().has_value());
    vorn::StringList keyed = *map.value();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        std::u16string& line = keyed[i];
        // The lines are expected in the order of the catalogue, each ending in its command's id. A
        // line out of place would give the key to another command.
        ASSERT_TRUE(line.ends_with(catalogue[i].id));
        // A line ends in a tab, the key, a tab and the id. Both tabs are looked for from the
        // right, and only what lies between them is replaced, so the caption in front and the id
        // stay as the window wrote them.
        const auto tab = line.rfind(u'\t');
        const auto keyTab = line.rfind(u'\t', tab - 1);
        line = line.substr(0, keyTab + 1) +
               vorn::keyTextFromShortCut(shortCutValue(keyOfCommand(i))) + line.substr(tab);
    }
    ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), keyed));

    // Only this second start sees the edited key map, so the rest of the test has to use this
    // window.
    auto w = vorntest::startMainWindow({vorntest::qpath(file)});
    ASSERT_TRUE(w->state().BoolKeyMapSame);
    // The same number as the window opened in the fake above, so the commands for the file manager
    // have a target.
    w->state().OlviHandle = 77;
    QStringList modals;
    QTimer closer;
    // A modal window holds up the key press that opened it until it is closed. The timer runs
    // inside that window's event loop, closes it and notes its class. The note is itself a visible
    // change, so a command that only opens a dialog counts as having run.
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            modals << QString::fromLatin1(d->metaObject()->className());
            d->close();
        }
    });
    closer.start(5);
    const Seen seen{*w, dialogs, modals, [&] {
                        std::ostringstream out;
                        // One digit for each launcher, which changes from 0 to 1 when its program
                        // has written its file.
                        for (const fs::path& p : started)
                            out << fs::exists(p);
                        out << ws.activated.size() << ws.restored.size() << ws.sent.size()
                            << ws.listed;
                        return out.str();
                    }};
    // The stream is a temporary and closes at the end of the statement, so the new line is in the
    // file before the command's key is pressed.
    auto grow = [&] { std::ofstream(file, std::ios::app) << "grown,1,2\r\n"; };
    auto choose = [&](MenuId other) { w->menuItem(other)->trigger(); };
    auto toEnd = [&] { w->menuItem(MenuId::CsvListEnd)->trigger(); };
    // Where the state the loop has reached leaves a command nothing to do.
    const std::map<std::u16string_view, std::function<void()>> before = {
        {u"MenuFileReload", grow},
        {u"MenuFileFollow", grow},
        {u"MenuCsvListTop", toEnd},
        {u"MenuCsvListPrev", toEnd},
        {u"MenuCsvListEnd", [&] { choose(MenuId::CsvListTop); }},
        {u"MenuCsvListHiLightNone", [&] { choose(MenuId::CsvListHiLightRow); }},
        {u"MenuShowFileNameOnly", [&] { choose(MenuId::ShowFileNameFull); }},
        {u"MenuCsvAuto", [&] { choose(MenuId::CsvEx1); }},
        {u"MenuCsvListFitThisColumn",
         [&] {
             w->list()->setCurrentIndex(w->listModel()->index(0, 3));
             // A width of 500 leaves the fitting something to change.
             w->list()->setColumnWidth(3, 500);
         }},
        {u"MenuCsvListFilterByCell",
         [&] {
             w->rowViews().leaveFilter();  // one filter at a time
             w->list()->setCurrentIndex(w->listModel()->index(0, 3));
         }},
        // Back from the filter the command before left on.
        {u"MenuCsvListJump", [&] { w->rowViews().leaveFilter(); }},
    };
    // The size of the catalogue stands for "not found" and is checked after the loop, before it is
    // used as an index.
    std::size_t closeAt = catalogue.size();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const auto& c = catalogue[i];
        const QString name = vornui::qs(c.menuItem);
        QAction* a = w->menuItem(name);
        ASSERT_EQ(a->objectName(), name);
        // value(0) gives an empty sequence if the item has no shortcut, so a missing key fails the
        // comparison and the loop goes on.
        EXPECT_EQ(a->shortcuts().value(0), QKeySequence(keyOfCommand(i))) << name.toStdString();
        if (c.id == u"1031") {
            closeAt = i;  // last: it closes the window
            continue;
        }
        if (c.menuItem == u"MenuSendTopToFiler")
            continue;  // only its check, which the close reads
        // The file manager's items are off until a file manager started the viewer.
        a->setEnabled(true);
        // The preparation runs before the picture is taken, so its own changes are not counted as
        // the command's.
        if (const auto prepare = before.find(c.menuItem); prepare != before.end())
            prepare->second();
        QTest::qWait(20);  // the list's own moves arrive as posted keys
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get());
        // Taken as late as possible, after the preparation, the posted keys and the activation
        // have settled. What differs from here on is put down to the key.
        const std::string was = seen(name);
        // Pressed as a key on the list, not triggered on the item, so the binding is tested along
        // with the handler. The wait below takes a new picture again and again until one differs,
        // for up to three seconds.
        QTest::keyClick(w->list(), keyOfCommand(i).key(), keyOfCommand(i).keyboardModifiers());
        // A started program takes its time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen(name) != was; }, 3000))
            << name.toStdString() << " did nothing";
    }
    ASSERT_LT(closeAt, catalogue.size());
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());
    // The close command gets the same treatment at the very end, when no other command needs the
    // window any more.
    QTest::keyClick(w->list(), keyOfCommand(closeAt).key(),
                    keyOfCommand(closeAt).keyboardModifiers());
    EXPECT_FALSE(w->isVisible());
}

// ヘルプ → バージョン情報: a box of its own over the window, with the program's version.
TEST(MainMenus, TheAboutBoxGivesTheVersion) {
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    auto w = vorntest::startMainWindow({}, false);
    QString title;
    QString text;
    QWidget* parent = nullptr;
    // Queued first, since the trigger below returns only when the box is closed. The answers are
    // copied into the test's variables because the box may be gone afterwards.
    QTimer::singleShot(0, [&] {
        // With another window, or none, the texts stay empty and the parent null, and the
        // comparisons below report it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            parent = box->parentWidget();
            box->accept();
        }
    });
    w->menuItem(MenuId::About)->trigger();
    EXPECT_EQ(title, QStringLiteral("バージョン情報"));
    // Only the start is compared, with the line feed, so that a longer version number does not
    // pass for this one. The text that follows is free to change.
    EXPECT_TRUE(text.startsWith(QStringLiteral("VornCsv " VORNCSV_VERSION "\n")))
        << text.toStdString();
    EXPECT_EQ(parent, w.get());
    // The box is a real one and did not pass through the fake dialogs, which would have kept its
    // text as a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

using MainMenusDeathTest = testing::Test;

TEST_F(MainMenusDeathTest, AnItemNamedWrongStopsTheProgram) {
    // In this style GoogleTest starts the test program anew for the statement that must die,
    // instead of going on in a forked copy. A fork carries over only the calling thread, which is
    // risky in a process that may run several.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    auto w = vorntest::startMainWindow({}, false);
    // Name and id lead to the same item, which shows that the lookup by name works before the
    // wrong name is tried.
    EXPECT_EQ(w->menuItem(QStringLiteral("MenuCsvListNext")), w->menuItem(MenuId::CsvListNext));
    // Two letters are swapped. The second argument is a pattern for the error output, so the
    // program must not only stop but also name the item it did not find.
    EXPECT_DEATH(w->menuItem(QStringLiteral("MenuCsvListNxet")), "MenuCsvListNxet");
}

}  // namespace
