/*
 * Covers a key map file from its bytes to the bound shortcuts: decoding, reading and writing, the
 * check at startup, the binding, and the merge of saves from two dialogs. Most tests put a file in
 * place, call startupKeyMapCheck, which decides what becomes of the file and fills the state, and
 * then pass the state's key map to SetShortCutKey, which looks at the file once more and gives the
 * shortcuts. Expected lines come mostly from InitKeyMap, while ids, key codes and counts are
 * written out and have to follow a change of the catalogue.
 */
#include "logic/keys/key_map_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_line.h"
#include "logic/settings/string_list_file.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorn::KeyMapFileAction;
using vorn::StringList;
using vorntest::bytesOf;

// Views the string's own buffer without a copy, so the string has to outlive the span.
std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The shortcut that command `id` gets; -1 when the binding does not name it.
int shortCutOf(const vorn::KeyBinding& binding, std::u16string_view id) {
    // 0 already means a command that is named but has no key, so a command that is not named needs
    // another value.
    for (const auto& s : binding.shortCuts) {
        if (s.id == id)
            return s.shortCut;
    }
    return -1;
}

// Adds no byte order mark; a case that wants one puts FF FE in front itself.
std::string utf16le(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        // Low byte first: 'a' (0x0061) becomes 61 00. Taking the bytes out by shifting keeps the
        // result the same on a machine of either byte order.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// CR, LF and CR LF each end a line, and a break at the very end opens no further empty line:
// "\r\n\r\nx\r\n" is two empty lines and x, not four lines. Bytes are paired low byte first
// whatever they mean, so "abcd" gives 0x6261 and 0x6463.
TEST(KeyMapFile, DecodesUtf16LeWhateverTheBytesHold) {
    struct Case {
        const char* name;
        std::string bytes;
        StringList lines;
    };
    // Separate from the text so that a case can leave it out or double it. Just one mark is
    // skipped; a second one is content and comes back as U+FEFF.
    const std::string bom = bytesOf({0xFF, 0xFE});
    const Case cases[] = {
        {"mark, CR LF at end", bom + utf16le(u"a\tb\r\n検索\r\n"), {u"a\tb", u"検索"}},
        {"no mark, no final break", utf16le(u"a\tb\r\n検索"), {u"a\tb", u"検索"}},
        {"CR, LF and CR LF", utf16le(u"a\rb\nc\r\nd\n"), {u"a", u"b", u"c", u"d"}},
        {"empty lines kept", bom + utf16le(u"\r\n\r\nx\r\n"), {u"", u"", u"x"}},
        {"final lone CR", utf16le(u"a\r"), {u"a"}},
        {"only the mark", bom, {}},
        {"empty file", "", {}},
        {"only one mark skipped", bom + bom + utf16le(u"a"), {u"\uFEFFa"}},
        {"UTF-8 text is read as UTF-16", "abcd", {u"\u6261\u6463"}},
        {"odd last byte dropped", bom + utf16le(u"ab") + "c", {u"ab"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::decodeKeyMapBytes(asBytes(c.bytes)), c.lines) << c.name;
    }
}

// A missing file is a success without a value, an unreadable one is an error. The startup tests
// rest on that difference: the first is created, the second is left alone.
TEST(KeyMapFile, ReadsWritesAndTellsMissingFromUnreadable) {
    vorntest::TempHome home;
    const fs::path path = vorn::keyMapFilePath();
    EXPECT_EQ(path, home.path() / "VornCsv-KeyMap.txt");

    auto missing = vorn::readKeyMapFile(path);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value().has_value());

    // The writer returns an optional error, so having no value means success. The empty last line
    // shows that each line gets its own CR LF: the bytes end in two breaks, and reading gives the
    // empty line back.
    ASSERT_FALSE(vorn::writeKeyMapFile(path, {u"検索\t検索(&F)\tF\t1101", u""}).has_value());
    EXPECT_EQ(home.read("VornCsv-KeyMap.txt"),
              bytesOf({0xFF, 0xFE}) + utf16le(u"検索\t検索(&F)\tF\t1101\r\n\r\n"));
    auto read = vorn::readKeyMapFile(path);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(*read.value(), (StringList{u"検索\t検索(&F)\tF\t1101", u""}));

    // A directory exists but cannot be read as a file, whatever rights the tests run with; taking
    // away the read permission would not stop a superuser.
    fs::create_directory(home.path() / "folder");
    EXPECT_FALSE(vorn::readKeyMapFile(home.path() / "folder").ok());
}

// GoogleTest builds a new fixture object for each test, so the home, the state and the catalogue
// copy are not shared between tests. Cases looped over inside one test do share them.
class StartupCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // The default set has to be in the state before a test calls the check. catalogue_ is a
        // copy of its own, so a change made to the state's list cannot slip into the expected
        // value.
        state_.StrListKeyMapOriginal = vorn::InitKeyMap(0, {});
        catalogue_ = state_.StrListKeyMapOriginal;
    }
    fs::path file() const { return home_.path() / "VornCsv-KeyMap.txt"; }
    void writeFile(const StringList& lines) const {
        // A failed ASSERT leaves just this helper; the test that called it is marked as failed but
        // runs on.
        ASSERT_FALSE(vorn::writeKeyMapFile(file(), lines).has_value());
    }
    // A missing and an unreadable file both give the one line "<no file>", so that a comparison
    // fails with a readable message instead of reaching into an empty optional.
    StringList fileLines() const {
        auto r = vorn::readKeyMapFile(file());
        return r.ok() && r.value() ? *r.value() : StringList{u"<no file>"};
    }

    vorntest::TempHome home_;
    vorn::ViewerState state_;
    StringList catalogue_;
};

// BoolKeyMapSame stays true although a file was written: in these tests it is false after a reset
// and true after Created, Kept, Upgraded and Unreadable.
TEST_F(StartupCheck, MissingFileIsCreatedFromTheOlviFMSetWithoutNotice) {
    const auto outcome = vorn::startupKeyMapCheck(state_, file());
    EXPECT_EQ(outcome.action, KeyMapFileAction::Created);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(state_.BoolKeyMapSame);
    EXPECT_EQ(state_.StrListKeyMap, catalogue_);
    const StringList lines = fileLines();
    ASSERT_EQ(lines.size(), vorn::kCatalogueSize);
    EXPECT_EQ(lines, catalogue_);
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"検索\t検索(&F)\tF\t1101"), lines.end());

    const auto binding = vorn::SetShortCutKey(state_.StrListKeyMap, file());
    ASSERT_TRUE(binding.bind);
    ASSERT_EQ(binding.shortCuts.size(), vorn::kCatalogueSize);
    // Lists the commands that have a key in the olviFM set; any other command has to come out as
    // 0, so a key added to the catalogue fails the loop below until it is entered here. Letters
    // and digits stand as their character codes, 70 for F and 51 for 3, and Ctrl adds 16384:
    // Ctrl+C is 16384 + 67 = 16451.
    const std::map<std::u16string_view, int> keyed = {
        {u"MenuCsvListSearchWord", 70}, {u"MenuCsvListSearchNext", 86},
        {u"MenuCsvListSearchPrev", 84}, {u"MenuReadSJIS", 51},
        {u"MenuReadJIS", 52},           {u"MenuReadEUCJP", 53},
        {u"MenuReadUTF7", 55},          {u"MenuReadUTF8Bom", 56},
        {u"MenuReadUTF8", 57},          {u"MenuReadUTF16BomBe", 54},
        {u"MenuReadUTF16Be", 48},       {u"MenuReadUTF16BomLe", 49},
        {u"MenuReadUTF16Le", 50},       {u"MenuReadAuto", 65},
        {u"MenuFileReload", 82},        {u"MenuCsvListCopyLine", 16451}};
    for (const auto& s : binding.shortCuts) {
        const auto it = keyed.find(s.menuItem);
        EXPECT_EQ(s.shortCut, it == keyed.end() ? 0 : it->second)
            << std::string(s.id.begin(), s.id.end());
    }
    for (const auto& s : binding.shortCuts) {
        // Id and menu item of an entry have to belong to the same catalogue command, or a key
        // would set off another command than the file names.
        EXPECT_EQ(s.menuItem, vorn::findCommandById(s.id)->menuItem);
    }
    // 0 and not -1: a command without a key still has its entry.
    EXPECT_EQ(shortCutOf(binding, u"1001"), 0);
}

// None of these files can pass as one of an earlier version, so each is replaced by the catalogue.
// The cases share one home, and every write takes the place of the file the case before left.
TEST_F(StartupCheck, FileWithOtherLinesOrIdsIsReset) {
    struct Case {
        const char* name;
        StringList lines;
    };
    StringList fewer = catalogue_;
    fewer.erase(fewer.begin());  // a command of the first version
    StringList more = catalogue_;
    // The last line stands twice. GetFunctionList drops repeats, so the ids alone would match the
    // catalogue; it takes the number of lines to tell this file apart.
    more.push_back(catalogue_.back());
    StringList changedId = catalogue_;
    // The number of lines stays right, but one id is gone and an unknown one stands in its place.
    changedId[5] = u"ファイル\t外部プログラム ５ 起動(&Z)\t\t9999";
    // 1103 turns into 1102: the number of lines fits, yet 1102 stands twice and 1103 is missing.
    // The result of find is written through at once, so the catalogue must hold exactly the text
    // searched for; a new caption or key there has to be carried over here.
    StringList repeatedId = catalogue_;
    *std::find(repeatedId.begin(), repeatedId.end(), u"検索\t前を検索(&P)\tT\t1103") =
        u"検索\t前を検索(&P)\tT\t1102";
    // A file without lines counts as present, so the outcome is Reset and not Created.
    StringList empty;
    const Case cases[] = {
        {"one line fewer", fewer},   {"one line more", more}, {"id 9999", changedId},
        {"repeated id", repeatedId}, {"empty", empty},
    };
    for (const auto& c : cases) {
        writeFile(c.lines);
        // A value that fits no case, so that the comparison below proves the check filled the list
        // anew.
        state_.StrListKeyMap = {u"stale"};
        const auto outcome = vorn::startupKeyMapCheck(state_, file());
        EXPECT_EQ(outcome.action, KeyMapFileAction::Reset) << c.name;
        EXPECT_FALSE(outcome.error.has_value()) << c.name;
        EXPECT_FALSE(state_.BoolKeyMapSame) << c.name;
        EXPECT_EQ(state_.StrListKeyMap, catalogue_) << c.name;
        EXPECT_EQ(fileLines(), catalogue_) << c.name;
    }
}

TEST_F(StartupCheck, FileInAnotherEncodingIsReset) {
    // The same lines as UTF-8: meaningless as UTF-16, so the ids differ.
    std::string utf8;
    for (const auto& line : catalogue_) {
        for (char16_t c : line) {
            // One, two or three bytes by the size of the code unit: 検 (U+691C) becomes E6 A4 9C.
            // Units are encoded one by one, so this serves only text without surrogate pairs.
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        utf8 += "\r\n";
    }
    // Goes in as raw bytes, because writeFile would encode the lines as UTF-16.
    home_.write("VornCsv-KeyMap.txt", utf8);
    const auto outcome = vorn::startupKeyMapCheck(state_, file());
    EXPECT_EQ(outcome.action, KeyMapFileAction::Reset);
    EXPECT_FALSE(state_.BoolKeyMapSame);
    EXPECT_EQ(fileLines(), catalogue_);
}

TEST_F(StartupCheck, MatchingIdsKeepTheFileInItsOwnOrderAndTexts) {
    // The file holds the same ids in reverse order. The check compares ids and not whole lines, so
    // order, captions and keys remain the user's.
    StringList reordered(catalogue_.rbegin(), catalogue_.rend());
    *std::find(reordered.begin(), reordered.end(), u"ヘルプ\tヘルプ表示(&C)...\t\t1801") =
        u"ヘルプ\t古いキャプション\tF1\t1801";  // stale caption, own key
    writeFile(reordered);
    // Bytes and not lines, so that a rewrite with the same lines in another form would show as
    // well.
    const std::string before = home_.read("VornCsv-KeyMap.txt");

    const auto outcome = vorn::startupKeyMapCheck(state_, file());
    EXPECT_EQ(outcome.action, KeyMapFileAction::Kept);
    EXPECT_TRUE(state_.BoolKeyMapSame);
    EXPECT_EQ(state_.StrListKeyMap, reordered);
    EXPECT_EQ(home_.read("VornCsv-KeyMap.txt"), before);
    // The check leaves both id lists in the state. They are sorted, so even for the reversed file
    // they begin with 1001 and end with 1811.
    EXPECT_EQ(state_.StrListKeyMapCheck1.size(), vorn::kCatalogueSize);
    EXPECT_EQ(state_.StrListKeyMapCheck1, state_.StrListKeyMapCheck2);
    EXPECT_EQ(state_.StrListKeyMapCheck1.front(), u"1001");
    EXPECT_EQ(state_.StrListKeyMapCheck1.back(), u"1811");

    const auto binding = vorn::SetShortCutKey(state_.StrListKeyMap, file());
    ASSERT_TRUE(binding.bind);
    // 112 is F1 from the edited line; the catalogue's line for 1801 has no key, so the binding
    // comes from the file.
    EXPECT_EQ(shortCutOf(binding, u"1801"), 112);
}

TEST_F(StartupCheck, NotepadSetStaysInUse) {
    // Set 1 has the ids of set 0 with other keys. Since ids decide, the file is kept and not reset
    // to the olviFM set.
    const StringList notepad = vorn::InitKeyMap(1, {});
    writeFile(notepad);
    const auto outcome = vorn::startupKeyMapCheck(state_, file());
    EXPECT_EQ(outcome.action, KeyMapFileAction::Kept);
    EXPECT_TRUE(state_.BoolKeyMapSame);
    EXPECT_EQ(fileLines(), notepad);

    const auto binding = vorn::SetShortCutKey(state_.StrListKeyMap, file());
    ASSERT_TRUE(binding.bind);
    EXPECT_EQ(shortCutOf(binding, u"1101"), 16454);  // Ctrl+F
    EXPECT_EQ(shortCutOf(binding, u"1102"), 114);    // F3
    EXPECT_EQ(shortCutOf(binding, u"1103"), 8306);   // Shift+F3
    EXPECT_EQ(shortCutOf(binding, u"1301"), 0);      // no digit keys
}

// Key map files as the version before the reload command wrote them: one edited by
// its user on the olviFM set (R, the new command's key, given to another command),
// one of the Notepad set, one of the olviFM set as it came.
TEST_F(StartupCheck, FileOfTheVersionBeforeKeepsItsKeysAndGainsNewCommands) {
    const std::string folder = VORNCSV_FIXTURES "/keymap/";
    auto fixture = [&](const char* name) {
        // Binary mode, as a text mode may change the CR and LF bytes inside the UTF-16 data on
        // some platforms.
        std::ifstream f(folder + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // The commands added since: reload, following, copy, filters, search beyond the page,
    // sort, the about box, and the table menu's fit, copy and filter.
    const std::vector<std::u16string_view> newIds = {
        u"1025", u"1041", u"1042", u"1051", u"1052", u"1053", u"1054", u"1111", u"1112",
        u"1113", u"1121", u"1131", u"1431", u"1432", u"1433", u"1434", u"1811"};
    auto isNew = [&](const std::u16string& l) {
        return std::find(newIds.begin(), newIds.end(), vorn::splitKeyMapLine(l).id) != newIds.end();
    };
    StringList olviFM = catalogue_;
    // Taking the newer commands out of the whole set leaves what the earlier version knew: 76
    // lines less 17 ids are the 59 asserted below. A command that joins the catalogue later has to
    // join newIds too, and the expected lines below.
    olviFM.erase(std::remove_if(olviFM.begin(), olviFM.end(), isNew), olviFM.end());
    std::string olviFMBytes = bytesOf({0xFF, 0xFE});
    for (const auto& l : olviFM) {
        // The bytes are put together here and not by writeKeyMapFile, so the older file does not
        // depend on the writer under test.
        olviFMBytes += utf16le(l + u"\r\n");
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* added;  // the new line as it joins the file
    };
    // The reload command 1041 shows how a new line gets its key. The untouched olviFM set brings R
    // and the Notepad set F5, but in the edited file R already belongs to 1203, so 1041 joins
    // without a key and the user's choice stands.
    const Case cases[] = {
        {"edited olviFM set", fixture("olvifm-edited.txt"), u"ファイル\t再読み込み(&R)\t\t1041"},
        {"Notepad set", fixture("notepad.txt"), u"ファイル\t再読み込み(&R)\tF5\t1041"},
        {"olviFM set", olviFMBytes, u"ファイル\t再読み込み(&R)\tR\t1041"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture that cannot be opened reads as an empty string; stopping here names the cause,
        // where the count of lines below would only show a consequence.
        ASSERT_FALSE(c.bytes.empty());
        home_.write("VornCsv-KeyMap.txt", c.bytes);
        const StringList before = fileLines();
        ASSERT_EQ(before.size(), 59u);

        const auto outcome = vorn::startupKeyMapCheck(state_, file());
        EXPECT_EQ(outcome.action, KeyMapFileAction::Upgraded);
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_TRUE(state_.BoolKeyMapSame);  // no notice of a reset
        const StringList after = fileLines();
        EXPECT_EQ(state_.StrListKeyMap, after);
        // Every line of the user's, in the user's order, and the new ones after the last
        // line of their category.
        StringList expected = before;
        // Finds the place by id, so lines inserted earlier do not shift it. The id has to be in
        // the list, since at + 1 is no valid position when nothing was found.
        auto insertAfter = [&](std::u16string_view id, StringList lines) {
            auto at = std::find_if(expected.begin(), expected.end(), [&](const auto& l) {
                return vorn::splitKeyMapLine(l).id == id;
            });
            expected.insert(at + 1, lines.begin(), lines.end());
        };
        // The id given is that of the category's last line in the older file. New lines go behind
        // it even when their number is lower: 1025 lands after 1031.
        insertAfter(u"1031", {u"ファイル\t現在の列の幅を自動調整(&D)\t\t1025", c.added,
                              u"ファイル\t追加された行を追って表示(&G)\t\t1042",
                              u"ファイル\t行をコピー(&L)\tCtrl+C\t1051",
                              u"ファイル\tセルをコピー(&T)\t\t1052",
                              u"ファイル\t表示中の行を全てコピー(&P)\t\t1053",
                              u"ファイル\t選択範囲をタブ区切りでコピー(&S)\t\t1054"});
        insertAfter(u"1103", {u"検索\t検索語を含む行だけ表示(&R)\t\t1111",
                              u"検索\t現在の列に検索語を含む行だけ表示(&L)\t\t1112",
                              u"検索\t検索語を含まない行だけ表示(&X)\t\t1113",
                              u"検索\tページを越えて検索(&B)\t\t1121",
                              u"検索\t現在のセルの値で絞り込み(&V)\t\t1131"});
        insertAfter(u"1422", {u"表示\t現在の列で昇順に並べ替え(&A)\t\t1431",
                              u"表示\t現在の列で降順に並べ替え(&D)\t\t1432",
                              u"表示\t元の順序に戻す(&O)\t\t1433",
                              u"表示\t文字列は文字コード順に並べ替え(&U)\t\t1434"});
        insertAfter(u"1801", {u"ヘルプ\tバージョン情報(&A)...\t\t1811"});
        EXPECT_EQ(after, expected);
        // The ids now equal the catalogue's, which is why the next start can keep the file.
        EXPECT_EQ(vorn::GetFunctionList(after), vorn::GetFunctionList(catalogue_));

        // The next start finds nothing to do.
        EXPECT_EQ(vorn::startupKeyMapCheck(state_, file()).action, KeyMapFileAction::Kept);
    }
    // A file that lacks a command of the first version is no earlier version's: reset.
    StringList lost = olviFM;
    lost.pop_back();
    writeFile(lost);
    EXPECT_EQ(vorn::startupKeyMapCheck(state_, file()).action, KeyMapFileAction::Reset);
    EXPECT_EQ(fileLines(), catalogue_);

    // The user's own keys bind.
    home_.write("VornCsv-KeyMap.txt", fixture("olvifm-edited.txt"));
    // Called for its effect on the file: the upgrade adds 1041, so the last expectation finds that
    // command without a key.
    vorn::startupKeyMapCheck(state_, file());
    const auto binding = vorn::SetShortCutKey(state_.StrListKeyMap, file());
    EXPECT_EQ(shortCutOf(binding, u"1203"), 82);     // R
    EXPECT_EQ(shortCutOf(binding, u"1101"), 16454);  // Ctrl+F
    EXPECT_EQ(shortCutOf(binding, u"1206"), 8261);   // Shift+E
    EXPECT_EQ(shortCutOf(binding, u"1041"), 0);
}

TEST_F(StartupCheck, UnreadableFileIsLeftAloneAndTheCatalogueBinds) {
    fs::create_directory(file());  // exists, cannot be read as a file
    const auto outcome = vorn::startupKeyMapCheck(state_, file());
    EXPECT_EQ(outcome.action, KeyMapFileAction::Unreadable);
    EXPECT_TRUE(outcome.error.has_value());
    EXPECT_TRUE(state_.BoolKeyMapSame);
    EXPECT_EQ(state_.StrListKeyMap, catalogue_);
    EXPECT_TRUE(fs::is_directory(file()));

    const auto binding = vorn::SetShortCutKey(state_.StrListKeyMap, file());
    // An error and a usable binding come together: the failed read is reported, and the key map in
    // memory is bound instead. That works because the check above has filled StrListKeyMap.
    EXPECT_TRUE(binding.error.has_value());
    ASSERT_TRUE(binding.bind);
    EXPECT_EQ(shortCutOf(binding, u"1101"), 70);
    EXPECT_EQ(state_.StrListKeyMap, catalogue_);
}

TEST_F(StartupCheck, UnwritableFolderStillBindsTheKeyMapInMemory) {
    // The parent folder does not exist, so reading finds no file and writing cannot create one.
    const fs::path nowhere = home_.path() / "no-such-folder" / "VornCsv-KeyMap.txt";
    const auto outcome = vorn::startupKeyMapCheck(state_, nowhere);
    // Created names the case that was met, not its success; the error tells that the file could
    // not be written.
    EXPECT_EQ(outcome.action, KeyMapFileAction::Created);
    EXPECT_TRUE(outcome.error.has_value());
    EXPECT_EQ(state_.StrListKeyMap, catalogue_);

    const auto binding = vorn::SetShortCutKey(state_.StrListKeyMap, nowhere);
    EXPECT_TRUE(binding.error.has_value());
    ASSERT_TRUE(binding.bind);
    EXPECT_EQ(shortCutOf(binding, u"1102"), 86);
}

TEST_F(StartupCheck, SetShortCutKeyTakesTheFileOrWritesTheKeyMap) {
    // File present: it replaces the key map in memory.
    writeFile({u"x\ty\tCtrl+Shift+A\t1101"});
    // SetShortCutKey may change the list it is given: lines read from a file replace it, while a
    // missing file is written from it. Each step below therefore depends on what the list holds
    // before the call.
    StringList keyMap = catalogue_;
    auto binding = vorn::SetShortCutKey(keyMap, file());
    EXPECT_EQ(keyMap, (StringList{u"x\ty\tCtrl+Shift+A\t1101"}));
    ASSERT_TRUE(binding.bind);
    EXPECT_EQ(shortCutOf(binding, u"1101"), 24641);
    EXPECT_EQ(shortCutOf(binding, u"1102"), 0);  // 1102 missing: no key

    // A file holding nothing binds nothing.
    writeFile({});
    binding = vorn::SetShortCutKey(keyMap, file());
    // The list is emptied along with the binding. At startup this does not come up, as the check
    // resets a file without lines to the catalogue first.
    EXPECT_TRUE(keyMap.empty());
    EXPECT_FALSE(binding.bind);
    EXPECT_TRUE(binding.shortCuts.empty());

    // File missing: the key map is written.
    fs::remove(file());
    // The step before left the list empty, so it needs lines again before it can be written out.
    keyMap = vorn::InitKeyMap(1, {});
    binding = vorn::SetShortCutKey(keyMap, file());
    EXPECT_FALSE(binding.error.has_value());
    EXPECT_EQ(fileLines(), vorn::InitKeyMap(1, {}));
}

TEST_F(StartupCheck, RebindAfterKeyBoardDialogFallsBackToTheCatalogue) {
    // Serves as the fallback because its key for 1101 differs from the olviFM set: 16454 (Ctrl+F)
    // against 70 (F), so the binding tells which lines were used. With no file, the fallback goes
    // into the list and the file, and the old line is dropped.
    const StringList notepad = vorn::InitKeyMap(1, {});
    StringList keyMap = {u"old\tline\tF\t1101"};
    auto binding = vorn::rebindAfterKeyBoardDialog(keyMap, notepad, file());
    EXPECT_EQ(keyMap, notepad);
    EXPECT_EQ(fileLines(), notepad);
    ASSERT_TRUE(binding.bind);
    EXPECT_EQ(shortCutOf(binding, u"1101"), 16454);

    writeFile(catalogue_);
    // The list and the fallback both hold the Notepad set now, so the catalogue can only come from
    // the file, which goes before both.
    binding = vorn::rebindAfterKeyBoardDialog(keyMap, notepad, file());
    EXPECT_EQ(keyMap, catalogue_);
    EXPECT_EQ(shortCutOf(binding, u"1101"), 70);
}

// Two viewers' keyboard dialogs, both opened on the same file, saving one after the
// other: each save merges its own changes into what the file holds then.
TEST(KeyMapFile, SavesOfTwoDialogsMergeIntoTheFile) {
    vorntest::TempHome home;
    const fs::path file = home.path() / "VornCsv-KeyMap.txt";
    // What both dialogs read when they opened. A save gets this list along with the working copy,
    // and a line that differs between the two is the dialog's own change.
    const StringList base{u"A\ta\tF2\t1001", u"A\tb\t\t1002", u"B\tc\tCtrl+X\t1101",
                          u"B\td\tF9\t1102"};
    // The base with one key replaced; i is the position in base, not an id. withKey(1, u"F3")
    // turns "A\tb\t\t1002" into "A\tb\tF3\t1002".
    auto withKey = [&base](std::size_t i, std::u16string_view key) {
        StringList out = base;
        const vorn::KeyMapLineFields f = vorn::splitKeyMapLine(out[i]);
        out[i] = vorn::joinKeyMapLine(f, key);
        return out;
    };
    struct Case {
        const char* name;
        StringList first;   // the first dialog's working copy, saved first
        StringList second;  // the second one's, saved after
        StringList file;
    };
    // In the third case the first save gives F3 to 1002 and the second gives it to 1102, so 1002
    // loses it: a key stands for one command. In the last case the second working copy still shows
    // F2 at 1001, but that equals the base and so is no change; the cleared key does not come
    // back.
    const Case cases[] = {
        {"different commands: both stand",
         withKey(1, u"F3"),
         withKey(2, u"Ctrl+Y"),
         {u"A\ta\tF2\t1001", u"A\tb\tF3\t1002", u"B\tc\tCtrl+Y\t1101", u"B\td\tF9\t1102"}},
        {"the same command: the last save wins",
         withKey(1, u"F3"),
         withKey(1, u"F4"),
         {u"A\ta\tF2\t1001", u"A\tb\tF4\t1002", u"B\tc\tCtrl+X\t1101", u"B\td\tF9\t1102"}},
        {"one key for two commands: the last save takes it",
         withKey(1, u"F3"),
         withKey(3, u"F3"),
         {u"A\ta\tF2\t1001", u"A\tb\t\t1002", u"B\tc\tCtrl+X\t1101", u"B\td\tF3\t1102"}},
        {"a key freed by one and taken by the other",
         withKey(0, u""),
         withKey(1, u"F2"),
         {u"A\ta\t\t1001", u"A\tb\tF2\t1002", u"B\tc\tCtrl+X\t1101", u"B\td\tF9\t1102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the base back, so that no case builds on the file of the one before.
        ASSERT_FALSE(vorn::writeKeyMapFile(file, base));
        ASSERT_TRUE(vorn::saveKeyMapChanges(file, base, c.first).ok());
        // Gets the old base and not the file as the first save left it, since the second dialog
        // was open all along.
        const auto saved = vorn::saveKeyMapChanges(file, base, c.second);
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(saved.value(), c.file);
        EXPECT_EQ(*vorn::readKeyMapFile(file).value(), c.file);
    }

    // Without a file the working copy goes in whole; a save with no change writes nothing.
    fs::remove(file);
    ASSERT_TRUE(vorn::saveKeyMapChanges(file, base, withKey(1, u"F3")).ok());
    EXPECT_EQ(*vorn::readKeyMapFile(file).value(), withKey(1, u"F3"));
    const auto stamp = fs::last_write_time(file);
    // Base and working copy are equal to each other but not to the file. With no change to merge,
    // their line must not reach the file.
    const StringList other{u"X\tx\tF5\t1001"};
    ASSERT_TRUE(vorn::saveKeyMapChanges(file, other, other).ok());
    EXPECT_EQ(fs::last_write_time(file), stamp);
}

}  // namespace
