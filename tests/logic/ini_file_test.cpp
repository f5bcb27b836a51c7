#include "logic/settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "logic/settings/colour_text.h"
#include "logic/settings/settings_schema.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorn::IniFile;
using vorntest::bytesOf;
using vorntest::TempHome;

using vorntest::utf16File;

// Lock files stay beside the files they guard; anything else is counted.
std::size_t filesIn(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().extension() == ".lock" ? 0 : 1;
    return n;
}

class IniFileTest : public ::testing::Test {
  protected:
    // Declared before ini because members are initialised in declaration order and the path of ini
    // is taken from home.
    TempHome home;
    IniFile ini{home.path() / "VornCsv.ini"};

    // One key line in [S], written as the user might have.
    void holdValue(std::u16string_view value) {
        // Replaces the whole file and adds no quotes, so the reader meets exactly the given text
        // and nothing of an earlier case.
        home.write("VornCsv.ini", utf16File(u"[S]\r\nk=" + std::u16string(value) + u"\r\n"));
    }
};

TEST_F(IniFileTest, CreateIfMissingWritesOnlyTheMarkAndKeepsAnExistingFile) {
    ASSERT_FALSE(ini.createIfMissing());
    EXPECT_EQ(home.read("VornCsv.ini"), bytesOf({0xFF, 0xFE}));

    const std::string kept = utf16File(u"[CsvList]\r\nDispNum=7\r\n");
    home.write("VornCsv.ini", kept);
    ASSERT_FALSE(ini.createIfMissing());
    EXPECT_EQ(home.read("VornCsv.ini"), kept);
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(ini.readString(u"CsvList", u"FontName", u"x"), u"x");
    EXPECT_EQ(ini.readInteger(u"CsvList", u"DispNum", 5), 5);
    EXPECT_FALSE(fs::exists(ini.path()));  // reading never creates the file

    ASSERT_FALSE(ini.createIfMissing());
    EXPECT_TRUE(ini.readBool(u"CsvList", u"ReadAuto", true));
    // With one key present the two remaining misses can be told apart: ColWidth is absent from an
    // existing section, while DispNum exists but not in section Other, so its 3 must not leak
    // across.
    ASSERT_FALSE(ini.writeInteger(u"CsvList", u"DispNum", 3));
    EXPECT_EQ(ini.readInteger(u"CsvList", u"ColWidth", 2), 2);
    EXPECT_EQ(ini.readInteger(u"Other", u"DispNum", 9), 9);
}

TEST_F(IniFileTest, WritesRoundTripInUtf16WithCrLf) {
    ASSERT_FALSE(ini.createIfMissing());
    ASSERT_FALSE(ini.writeString(u"CsvListColor", u"FontName", u"ＭＳ ゴシック"));
    ASSERT_FALSE(ini.writeInteger(u"CsvList", u"DispNum", -3));
    ASSERT_FALSE(ini.writeBool(u"CsvList", u"ReadAuto", true));
    ASSERT_FALSE(ini.writeBool(u"CsvList", u"ReadSJIS", false));
    ASSERT_FALSE(ini.writeColour(u"CsvListColorHighLight", u"Color", 0x123456));
    // Written last, yet it lands directly under FontName because its section already exists by
    // then; sections themselves come out in the order of their first write.
    ASSERT_FALSE(ini.writeColour(u"CsvListColor", u"BackColor", vorn::clWhite));

    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[CsvListColor]\r\n"
                                                  u"FontName=ＭＳ ゴシック\r\n"
                                                  u"BackColor=clWhite\r\n"
                                                  u"[CsvList]\r\n"
                                                  u"DispNum=-3\r\n"
                                                  u"ReadAuto=1\r\n"
                                                  u"ReadSJIS=0\r\n"
                                                  u"[CsvListColorHighLight]\r\n"
                                                  u"Color=$00123456\r\n"));
    // The defaults here differ from the stored values, so a read that fell back could not pass.
    EXPECT_EQ(ini.readString(u"CsvListColor", u"FontName", u""), u"ＭＳ ゴシック");
    EXPECT_EQ(ini.readInteger(u"CsvList", u"DispNum", 0), -3);
    EXPECT_TRUE(ini.readBool(u"CsvList", u"ReadAuto", false));
    EXPECT_FALSE(ini.readBool(u"CsvList", u"ReadSJIS", true));
    EXPECT_EQ(ini.readColour(u"CsvListColorHighLight", u"Color", 0), 0x123456u);

    // No cache: a change made behind the object's back is seen at once.
    home.write("VornCsv.ini", utf16File(u"[CsvList]\r\nDispNum=9\r\n"));
    EXPECT_EQ(ini.readInteger(u"CsvList", u"DispNum", 0), 9);
    EXPECT_EQ(filesIn(home.path()), 1u);  // no temporary file left behind
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreAsciiCase) {
    home.write("VornCsv.ini", utf16File(u"[csvLIST]\r\n  dispnum = 7 \r\n"));
    EXPECT_EQ(ini.read(vorn::keys::CsvList::DispNum), 7);
    EXPECT_EQ(ini.readInteger(u"CSVLIST", u"DISPNUM", 0), 7);

    // The write finds the line despite the different case and keeps the file's spelling of section
    // and key. The blanks around key and value go, since the line is written anew.
    ASSERT_FALSE(ini.write(vorn::keys::CsvList::DispNum, 8));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[csvLIST]\r\ndispnum=8\r\n"));
}

TEST_F(IniFileTest, WriteKeepsOtherContentAndOrder) {
    home.write("VornCsv.ini", utf16File(u"; kept comment\r\n"
                                        u"[A]\r\n"
                                        u"x=1\r\n"
                                        u"; inside A\r\n"
                                        u"y=2\r\n"
                                        u"\r\n"
                                        u"[B]\r\n"
                                        u"x=3\r\n"));
    ASSERT_FALSE(ini.writeString(u"A", u"y", u"20"));
    // A new key goes after the last key of its section but before the blank line, so the gap in
    // front of [B] stays where it was.
    ASSERT_FALSE(ini.writeString(u"A", u"z", u"new"));
    ASSERT_FALSE(ini.writeString(u"B", u"x", u"30"));
    ASSERT_FALSE(ini.writeString(u"C", u"k", u"v"));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"; kept comment\r\n"
                                                  u"[A]\r\n"
                                                  u"x=1\r\n"
                                                  u"; inside A\r\n"
                                                  u"y=20\r\n"
                                                  u"z=new\r\n"
                                                  u"\r\n"
                                                  u"[B]\r\n"
                                                  u"x=30\r\n"
                                                  u"[C]\r\n"
                                                  u"k=v\r\n"));
    EXPECT_EQ(ini.readString(u"A", u"x", u""), u"1");
}

// A write that changes nothing leaves the file alone (a large settings file is not
// rewritten at every start); a real change replaces it.
TEST_F(IniFileTest, WriteOfTheValueHeldLeavesTheFile) {
    // The inode number tells a replaced file from an untouched one even when the bytes are equal,
    // which comparing contents could not.
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat((home.path() / "VornCsv.ini").c_str(), &st), 0);
        return st.st_ino;
    };
    holdValue(u"v");
    const auto before = inode();
    ASSERT_FALSE(ini.writeString(u"S", u"k", u"v"));
    vorn::IniBatch batch;
    batch.set(vorn::StringKey{u"S", u"k", u""}, u"v");
    ASSERT_FALSE(batch.commit(ini));
    EXPECT_EQ(inode(), before);
    ASSERT_FALSE(ini.writeString(u"S", u"k", u"w"));
    // A real change puts another file at the path, hence a new inode; overwriting in place would
    // have kept the old number.
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ini.readString(u"S", u"k", u""), u"w");
}

// Reads and writes work on the file as parsed last only while it stays as it was: a
// file rewritten in place at once, to the same size, is read anew, and a write keeps
// what another writer put there in between.
TEST_F(IniFileTest, AFileChangedBetweenReadsIsReadAnew) {
    for (const char16_t* v : {u"v", u"w", u"x"}) {
        holdValue(v);
        EXPECT_EQ(ini.readString(u"S", u"k", u""), v);
    }
    ASSERT_FALSE(ini.writeString(u"S", u"j", u"1"));
    holdValue(u"y");
    EXPECT_EQ(ini.readString(u"S", u"j", u"none"), u"none");
    ASSERT_FALSE(ini.writeString(u"S", u"j", u"2"));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[S]\r\nk=y\r\nj=2\r\n"));
}

TEST_F(IniFileTest, FileWithoutMarkIsReadAsUtf8Or932AndRewrittenInUtf16) {
    home.write("VornCsv.ini", "[CsvListColor]\nFontName=\xEF\xBC\xAD\xEF\xBC\xB3 x\n");
    EXPECT_EQ(ini.read(vorn::keys::CsvListColor::FontName), u"ＭＳ x");

    // Code page 932: "ＭＳ ゴシック".
    home.write("VornCsv.ini",
               "[CsvListColor]\r\nFontName=\x82\x6C\x82\x72 "
               "\x83\x53\x83\x56\x83\x62\x83\x4E\r\n");
    EXPECT_EQ(ini.read(vorn::keys::CsvListColor::FontName), u"ＭＳ ゴシック");

    ASSERT_FALSE(ini.write(vorn::keys::CsvListColor::FontSize, 9));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[CsvListColor]\r\n"
                                                  u"FontName=ＭＳ ゴシック\r\n"
                                                  u"FontSize=9\r\n"));
}

TEST_F(IniFileTest, OuterBlanksAndQuotesSurviveARoundTrip) {
    for (std::u16string v : {u" lead", u"trail ", u"\"q\"", u"'s'", u"a \"b\" c", u""}) {
        ASSERT_FALSE(ini.writeString(u"Options", u"SearchWord", v));
        // The last round stores an empty string; getting it back instead of "def" shows that an
        // empty value is not taken for a missing key.
        EXPECT_EQ(ini.readString(u"Options", u"SearchWord", u"def"), v);
    }
}

TEST_F(IniFileTest, FailuresComeBackAsErrorsAndLeaveTheFileAlone) {
    const std::string before = utf16File(u"[S]\r\nk=v\r\n");
    home.write("VornCsv.ini", before);
    // A line break in the value would start a new line in the file, an equals sign would end the
    // key early and a closing bracket would end the section name early. None of these could be
    // read back, so they are refused.
    EXPECT_TRUE(ini.writeString(u"S", u"k", u"two\r\nlines"));
    EXPECT_TRUE(ini.writeString(u"S", u"a=b", u"v"));
    EXPECT_TRUE(ini.writeString(u"S]", u"k", u"v"));
    EXPECT_EQ(home.read("VornCsv.ini"), before);

    // The target is a folder: nothing can be written there, nothing is left beside it.
    const fs::path folder = home.path() / "dir.ini";
    fs::create_directory(folder);
    IniFile blocked(folder);
    EXPECT_TRUE(blocked.createIfMissing());
    const vorn::Status st = blocked.writeString(u"S", u"k", u"v");
    ASSERT_TRUE(st);
    EXPECT_FALSE(st->message.empty());
    EXPECT_EQ(blocked.readString(u"S", u"k", u"def"), u"def");
    EXPECT_TRUE(fs::is_directory(folder));
    // The two entries are VornCsv.ini from above and dir.ini itself; a temporary file left by the
    // failed write would make three.
    EXPECT_EQ(filesIn(home.path()), 2u);

    // A folder that does not exist.
    IniFile nowhere(home.path() / "missing" / "VornCsv.ini");
    EXPECT_TRUE(nowhere.writeBool(u"S", u"k", true));
    EXPECT_TRUE(nowhere.createIfMissing());
}

// No well-formed case has the value 77, so that result can only be the fallback.
struct IntCase {
    const char16_t* text;
    int expected;  // the default is 77
};

TEST_F(IniFileTest, IntegerFormsAndGarbage) {
    // Hex text may fill 32 bits and is then taken as signed, so $FFFFFFFF gives -1, while
    // $100000000 needs a 33rd bit and falls back. Decimal text must fit the signed range:
    // 2147483647 is kept, 2147483648 gives 77. Trailing text spoils the whole number, so 12abc is
    // not read as 12.
    const IntCase cases[] = {
        {u"12", 12},
        {u"-3", -3},
        {u"+4", 4},
        {u"0", 0},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"$ff", 255},
        {u"$FFFFFFFF", -1},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", 77},
        {u"-2147483649", 77},
        {u"$100000000", 77},
        {u"99999999999999999999", 77},
        {u"12abc", 77},
        {u"1 2", 77},
        {u"1.5", 77},
        {u"abc", 77},
        {u"", 77},
        {u"-", 77},
        {u"0x", 77},
        {u"$", 77},
        {u"$-1", 77},
        {u"１２", 77},  // full-width digits are not a number
    };
    for (const auto& c : cases) {
        holdValue(c.text);
        EXPECT_EQ(ini.readInteger(u"S", u"k", 77), c.expected) << "case " << (&c - cases);
    }
}

// Reading the same text with both defaults separates parsing from fallback: where the two columns
// agree the text decided the result, where they differ it was not understood.
struct BoolCase {
    const char16_t* text;
    bool withDefaultFalse;
    bool withDefaultTrue;
};

TEST_F(IniFileTest, BooleanFormsAndGarbage) {
    // Booleans follow the integer forms: 2, -1 and 0x10 are non-zero and so true, $0 is false, and
    // words such as "true" give the default.
    const BoolCase cases[] = {
        {u"1", true, true},    {u"0", false, false},  {u"2", true, true},    {u"-1", true, true},
        {u"$0", false, false}, {u"0x10", true, true}, {u"yes", false, true}, {u"true", false, true},
        {u"", false, true},    {u"1x", false, true},
    };
    for (const auto& c : cases) {
        holdValue(c.text);
        EXPECT_EQ(ini.readBool(u"S", u"k", false), c.withDefaultFalse) << "case " << (&c - cases);
        EXPECT_EQ(ini.readBool(u"S", u"k", true), c.withDefaultTrue) << "case " << (&c - cases);
    }
}

struct ColourCase {
    const char16_t* text;
    vorn::Colour expected;  // the default is 0x00ABCDEF
};

TEST_F(IniFileTest, ColourTextIsReadInEveryFormAndGarbageGivesTheDefault) {
    // Values are laid out as 00BBGGRR, so clRed is 0x0000FF and clNavy, a dark blue, is 0x800000.
    // Names ignore case but must match in full: CLWHITE is found, clRedd is not. Plain decimal
    // works as well as hex, but -1 gives the default although the integer reader accepts it.
    const ColourCase cases[] = {
        {u"clRed", 0x0000FF},     {u"CLWHITE", 0xFFFFFF},    {u"clblack", 0x000000},
        {u"clNavy", 0x800000},    {u"clSilver", 0xC0C0C0},   {u"$00FF8000", 0xFF8000},
        {u"$ff", 0x0000FF},       {u"0x0000FF00", 0x00FF00}, {u"255", 0x0000FF},
        {u"blue?", 0xABCDEF},     {u"clRedd", 0xABCDEF},     {u"", 0xABCDEF},
        {u"$FF00000F", 0xABCDEF},  // a system colour, not 00BBGGRR
        {u"-1", 0xABCDEF},
    };
    for (const auto& c : cases) {
        holdValue(c.text);
        EXPECT_EQ(ini.readColour(u"S", u"k", 0xABCDEF), c.expected) << "case " << (&c - cases);
    }
}

TEST(ColourText, WritesTheIdentifierOrDollarAndEightDigits) {
    const std::pair<vorn::Colour, std::u16string> cases[] = {
        {0x000000, u"clBlack"},   {0x000080, u"clMaroon"},  {0x008000, u"clGreen"},
        {0x008080, u"clOlive"},   {0x800000, u"clNavy"},    {0x800080, u"clPurple"},
        {0x808000, u"clTeal"},    {0x808080, u"clGray"},    {0xC0C0C0, u"clSilver"},
        {0x0000FF, u"clRed"},     {0x00FF00, u"clLime"},    {0x00FFFF, u"clYellow"},
        {0xFF0000, u"clBlue"},    {0xFF00FF, u"clFuchsia"}, {0xFFFF00, u"clAqua"},
        {0xFFFFFF, u"clWhite"},   {0x123456, u"$00123456"}, {0xABCDEF, u"$00ABCDEF"},
        {0x000001, u"$00000001"},
    };
    // Both directions are checked, so a colour that is written reads back as the same number. Only
    // an exact match gets a name: 0x000001 is written in digits, not as clBlack.
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(vorn::colourToText(value), text);
        EXPECT_EQ(vorn::textToColour(text), value);
    }
}

struct SchemaCase {
    const char16_t* text;  // nullptr: the key is missing
    int dispNum;
    int colWidth;
    int fontSize;
};

TEST_F(IniFileTest, OutOfRangeSettingsFallBack) {
    const SchemaCase cases[] = {
        {nullptr, 5, 2, 14}, {u"-3", 0, 0, 14},   {u"0", 0, 0, 14},
        {u"9", 9, 9, 9},     {u"11", 11, 11, 11}, {u"12", 12, 2, 12},
        {u"45", 45, 2, 45},  {u"46", 5, 2, 46},   {u"abc", 5, 2, 14},
    };
    for (const auto& c : cases) {
        if (c.text == nullptr) {
            home.write("VornCsv.ini", utf16File(u""));
        } else {
            const std::u16string v = c.text;
            home.write("VornCsv.ini",
                       utf16File(u"[CsvList]\r\nDispNum=" + v + u"\r\nColWidth=" + v +
                                 u"\r\n[CsvListColor]\r\nFontSize=" + v + u"\r\n"));
        }
        EXPECT_EQ(ini.read(vorn::keys::CsvList::DispNum), c.dispNum);
        EXPECT_EQ(ini.read(vorn::keys::CsvList::ColWidth), c.colWidth);
        EXPECT_EQ(ini.read(vorn::keys::CsvListColor::FontSize), c.fontSize)
            << "case " << (&c - cases);
    }
}

// Values no dialog offers, as a hand or a tool may write them: each read gives what
// the key's control can hold.
TEST_F(IniFileTest, HostileValuesAreHeldToWhatTheDialogsOffer) {
    namespace k = vorn::keys;
    const std::u16string mebi(1 << 20, u'A');
    const std::u16string longestName(vorn::kFontNameMaxLength, u'A');
    const std::u16string longestPath = u"/" + std::u16string(vorn::kPathMaxLength - 1, u'p');
    struct IntCase {
        const vorn::IntKey& key;
        std::u16string stored;
        int used;
    };
    const IntCase ints[] = {
        {k::CsvListColor::FontSize, u"10000", 512},
        {k::CsvListColor::FontSize, u"512", 512},
        {k::CsvListColor::FontSize, u"2147483647", 512},
        {k::CsvListColor::FontSize, u"1", 1},
        {k::CsvListColor::FontSize, u"-2147483648", 14},
        {k::CsvList::DispNum, u"2147483647", 5},
        {k::CsvList::ColWidth, u"-2147483648", 0},
        {k::FormMain.Left, u"2147483647", 32767},
        {k::FormMain.Top, u"-2147483648", -32768},
        {k::FormMain.Width, u"2147483647", 32767},
        {k::FormFind.Height, u"-1", 0},
        {k::FormSetting.Left, u"-1200", -1200},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(
            std::string(c.key.key, c.key.key + std::char_traits<char16_t>::length(c.key.key)) +
            " " + std::string(c.stored.begin(), c.stored.end()));
        ASSERT_FALSE(ini.writeString(c.key.section, c.key.key, c.stored));
        EXPECT_EQ(ini.read(c.key), c.used);
        EXPECT_EQ(vorn::IniSnapshot(ini.path()).read(c.key), c.used);
    }
    struct StringCase {
        const vorn::StringKey& key;
        std::u16string stored;
        std::u16string used;
    };
    const StringCase strings[] = {
        {k::CsvListColor::FontName, mebi, u"ＭＳ ゴシック"},
        {k::CsvListColor::FontName, longestName, longestName},
        {k::CsvListColor::FontName, longestName + u"A", u"ＭＳ ゴシック"},
        {k::Launcher[0].FolderFile, mebi, u""},
        {k::Launcher[0].FolderFile, longestPath, longestPath},
        {k::Load::FolderFile, longestPath + u"p", u""},
        {k::OlviFMFolder::Name, mebi, u""},
        {k::CsvListHighLight::FileName, mebi, u""},
        {k::FormMain.State, mebi, u"NORMAL"},
        {k::Options::SearchWord, mebi, u""},
        {k::Launcher[4].Options, mebi, u""},
        {k::Editor::Jump, mebi, u"1"},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(
            std::string(c.key.key, c.key.key + std::char_traits<char16_t>::length(c.key.key)) +
            " of " + std::to_string(c.stored.size()));
        ASSERT_FALSE(ini.writeString(c.key.section, c.key.key, c.stored));
        EXPECT_EQ(ini.read(c.key), c.used);
    }
    // Colours beyond 00FFFFFF name no colour of RGB.
    ASSERT_FALSE(ini.writeString(u"CsvListColor", u"BackColor", u"$7FFFFFFF"));
    EXPECT_EQ(ini.read(k::CsvListColor::BackColor), vorn::clWhite);

    // The value used is the one a viewer started with: keeping it changes nothing, so
    // the end-of-run write leaves the stored text alone.
    ASSERT_FALSE(ini.writeString(u"CsvListColor", u"FontSize", u"10000"));
    vorn::IniSnapshot start(ini.path());
    EXPECT_EQ(start.read(k::CsvListColor::FontSize), 512);
    const vorn::IniSeen seen = start.takeSeen();
    vorn::IniBatch batch(&seen);
    EXPECT_FALSE(batch.changed(k::CsvListColor::FontSize, 512));
    EXPECT_TRUE(batch.changed(k::CsvListColor::FontSize, 12));
}

TEST_F(IniFileTest, SchemaDefaultsOnAnEmptyFile) {
    namespace k = vorn::keys;
    ASSERT_FALSE(ini.createIfMissing());
    EXPECT_EQ(ini.read(k::CsvListColor::FontName), u"ＭＳ ゴシック");
    EXPECT_EQ(ini.read(k::CsvListColor::FontColor), vorn::clBlack);
    EXPECT_EQ(ini.read(k::CsvListColor::BackColor), vorn::clWhite);
    EXPECT_EQ(ini.read(k::CsvListColorHighLight::Color), vorn::clRed);
    EXPECT_TRUE(ini.read(k::CsvList::ReadAuto));
    for (std::size_t i = 1; i < k::CsvList::ReadCharCode.size(); ++i) {
        EXPECT_FALSE(ini.read(k::CsvList::ReadCharCode[i]));
    }
    EXPECT_TRUE(ini.read(k::CsvList::CloseESCkey) && ini.read(k::CsvList::CloseENTERkey) &&
                ini.read(k::CsvList::CloseQkey) && ini.read(k::CsvList::CloseXkey));
    EXPECT_TRUE(ini.read(k::CsvListHighLight::None));
    EXPECT_EQ(ini.read(k::FormMain.Width), 800);
    EXPECT_EQ(ini.read(k::FormFind.Height), 235);
    EXPECT_EQ(ini.read(k::FormSetting.State), u"NORMAL");
    EXPECT_EQ(ini.read(k::Editor::Jump), u"1");

    // A colour chosen for highlighted rows survives.
    ASSERT_FALSE(ini.write(k::CsvListColorHighLight::Color, vorn::clBlue));
    EXPECT_EQ(IniFile(ini.path()).read(k::CsvListColorHighLight::Color), vorn::clBlue);
    // Of the settings read above only the one written is in the file: reading a default does not
    // store it.
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[CsvListColorHighLight]\r\nColor=clBlue\r\n"));
}

TEST(SettingsSchema, SettingsFileLivesInTheSideFileFolder) {
    // Must exist before settingsFilePath is called, since the expected path lies inside it;
    // without a fixture the test makes its own.
    TempHome home;
    EXPECT_EQ(vorn::settingsFilePath(), home.path() / "VornCsv.ini");
}

}  // namespace
