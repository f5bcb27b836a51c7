/*
 * Checks the search layer by layer: matching a word in one cell, walking rows and columns, the
 * quick tests that pass over a whole line, and the stored list of past words. The walking tests
 * hand their rows to searchCells or RowSearch through callbacks. The byte tests encode texts in
 * several character codes, decode the bytes again and compare the verdict of ByteLineTest with
 * what the matcher finds in the decoded text. There a wrong "no" is the failure, while a needless
 * "maybe" is allowed; a minimum count of rejections stops a test that lets everything pass. The
 * history tests make a TempHome before they ask for the path, so that reads and writes land in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "logic/loading/decoded_lines.h"
#include "logic/loading/line_decoder.h"
#include "logic/search/search_history.h"
#include "logic/search/search_match.h"
#include "logic/search/search_match_bytes.h"
#include "logic/table/page_builder.h"
#include "support/encoded_text.h"
#include "support/temp_home.h"

namespace {

using vorn::FieldList;
using vorn::SearchMatcher;
using vorn::StringList;

// Makes a word printable in failure messages. ASCII is kept, and each other UTF-16 unit becomes
// "U+" with its number in decimal, so é gives "U+233" and a letter beyond the BMP gives two such
// parts.
std::string vornWord(const std::u16string& w) {
    std::string out;
    for (char16_t c : w)
        out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "U+" + std::to_string(c);
    return out;
}

TEST(SearchMatcher, UpperCasesEveryLetter) {
    struct Case {
        const char16_t* word;
        const char16_t* cell;
        bool found;
    };
    const Case cases[] = {
        {u"abc", u"xxABCxx", true},
        {u"ＡＢＣ", u"ａｂｃ", true},  // full-width letters fold too
        {u"ａｂｃ", u"ＸＡＢＣ", true},
        {u"é", u"CAFÉ", true},         // accented
        {u"straße", u"STRAßE", true},  // ß has no one-letter capital: kept as it is
        {u"δ", u"ΑΒΓΔ", true},         // Greek
        {u"あ", u"ア", false},         // kana have no case
        {u"abc", u"ab", false},
        {u"", u"anything", false},               // an empty word is never found
        {u"a\U0001D400", u"A\U0001D400", true},  // a letter beyond the BMP stays intact
    };
    for (const auto& c : cases) {
        // The upper-cased length in the message shows whether folding changed the number of units,
        // as it would if ß became SS.
        EXPECT_EQ(SearchMatcher(c.word).matches(c.cell), c.found)
            << vorn::upperCaseLetters(c.word).size();
    }
}

// Rows of cells for the search: each string is one row, fields split at ','.
struct Grid {
    std::vector<FieldList> rows;
    // The returned function holds a pointer to this Grid and copies a row on each call, so the
    // Grid must outlive each search that uses it. The row number is not checked: it must lie
    // within rows.
    vorn::RowCells cells() const {
        return [this](std::int64_t r, FieldList& out) { out = rows[static_cast<std::size_t>(r)]; };
    }
};

// A search starts in row `start`, just after column `lastCol`, where -1 means from the first
// field. The direction concerns rows alone: even backward, the rest of the starting row is read to
// the right first. With start 1 and lastCol 1, row 1 still holds "hit!" in column 3, so a backward
// search gives row 1 and {3}.
TEST(SearchCells, ForwardAndBackwardOverColumnsAndRows) {
    Grid g{{{u"a", u"b", u"hit", u"c"}, {u"x", u"HIT", u"y", u"hit!"}, {u"none"}, {u"hit", u"z"}}};
    struct Case {
        const char* name;
        std::int64_t start;
        int lastCol;
        bool forward;
        std::int64_t row;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"from the first field of the selected row", 0, -1, true, 0, {2}},
        {"after the last hit the row's rest, then the next rows", 0, 2, true, 1, {1, 3}},
        {"every match of the row is noted", 1, -1, true, 1, {1, 3}},
        {"past the last match of a row goes on below", 1, 3, true, 3, {0}},
        {"no hit below the last", 3, 0, true, -1, {}},
        {"backward: the rest of the selected row first", 1, 1, false, 1, {3}},
        {"backward: rows above from their first field", 2, -1, false, 1, {1, 3}},
        {"backward from the top row's last hit finds nothing", 0, 2, false, -1, {}},
    };
    const SearchMatcher m(u"hit");
    for (const auto& c : cases) {
        // The first argument is the number of rows. A hit names one row and all its matching
        // columns after the starting point; row -1 with no columns means nothing was found.
        const auto hit = vorn::searchCells(4, c.start, c.lastCol, c.forward, m, g.cells());
        EXPECT_EQ(hit.row, c.row) << c.name;
        EXPECT_EQ(hit.columns, c.columns) << c.name;
    }
    EXPECT_EQ(vorn::searchCells(4, -1, -1, true, m, g.cells()).row, -1);  // no selection
}

// The cells of the field columns shown are searched, and no others.
TEST(SearchCells, OnlyTheFieldsShownAreSearched) {
    std::u16string line;
    for (int i = 0; i < 96; ++i)
        line += u"f,";
    line += u"hit";  // field 97
    // The word stands in the 97th field, so 96 and 97 lie on either side of the limit, and 1024 is
    // more columns than the line has.
    for (const int columns : {96, 97, 1024}) {
        // The one empty row has to exist already, as shownCells fills it through g.rows[0].
        Grid g{{{}}};
        vorn::shownCells(line, vorn::CsvMode::Automatic, u"", g.rows[0], columns);
        EXPECT_EQ(vorn::searchCells(1, 0, -1, true, SearchMatcher(u"hit"), g.cells()).row,
                  columns > 96 ? 0 : -1)
            << columns;
    }
}

TEST(SearchCells, HitText) {
    // Columns come in counted from 0 and are shown from 1 with at least two digits: 2 and 6 give
    // 03/07. The row caption is used as it stands, with its leading zeros.
    EXPECT_EQ(vorn::searchHitText(u"00012", {2, 6}), u"行:00012 桁:03/07");
    EXPECT_EQ(vorn::searchHitText(u"123456", {95}), u"行:123456 桁:96");
}

// The test on the whole line must never hide a cell that shows the word.
TEST(SearchCells, LineTestKeepsEveryCellThatShowsTheWord) {
    struct Case {
        const char16_t* line;
        int csvIndex;
        const char16_t* returnMark;
        const char16_t* word;
        std::int64_t row;
    };
    const Case cases[] = {
        {u"x,a\nb", 0, u"<Lf>", u"A<lF>B", 0},  // the word spans a return mark
        {u"x,a\nb", 0, u"<Ret>", u"a<Lf>b", -1},
        {u"\"a\"\"b\",c", 1, u"", u"A\"B", 0},  // a doubled quote shows as one
        {u"\"abc\",d", 1, u"", u"ABC", 0},      // quotes taken out
        {u"ａｂｃ,d", 0, u"", u"ＡＢＣ", 0},    // full-width folding on the line too
        {u"abc,d", 0, u"", u"zzz", -1},
        // A line feed shown as nothing joins the letters around it.
        {u"\"a\nb\"", 0, u"", u"AB", 0},
        {u"x,\"a\nb\"", 1, u"", u"ab", 0},
        {u"x\t\"a\nb", 0, u"", u"\"ab", 0},
    };
    for (const auto& c : cases) {
        const std::u16string line = c.line;
        const auto mode = static_cast<vorn::CsvMode>(c.csvIndex);
        // The matcher gets the same return mark and mode as shownCells below, since both decide
        // what a cell shows. With "<Lf>" the field a, line feed, b reads "a<Lf>b" and the word
        // "A<lF>B" is found; with "<Ret>" it reads "a<Ret>b" and "a<Lf>b" is not.
        const SearchMatcher m(c.word, c.returnMark, mode);
        // The second callback hands over the whole raw line, which lets the search judge the line
        // before its cells are cut. Wherever the line test is too strict, a row expected as 0
        // comes out as -1.
        const auto hit = vorn::searchCells(
            1, 0, -1, true, m,
            [&](std::int64_t, FieldList& out) { vorn::shownCells(line, mode, c.returnMark, out); },
            [&](std::int64_t, std::u16string& out) {
                out = line;
                return true;
            });
        EXPECT_EQ(hit.row, c.row) << std::string(c.word, c.word + 0) << c.csvIndex;
    }
}

// A search stopped between its steps goes on where it left off, with the same result.
TEST(SearchCells, StepsGiveTheResultOfOneRun) {
    Grid g;
    for (int i = 0; i < 300; ++i)
        g.rows.push_back({u"row" + vorn::lineCaption(i)});
    // Only row 150 gets a second cell, so the expected hit is column 1 there, met from row 10
    // going down and from row 299 going up.
    g.rows[150].push_back(u"hit");
    for (const bool forward : {true, false}) {
        vorn::RowSearch s(300, forward ? 10 : 299, -1, forward, SearchMatcher(u"HIT"), g.cells());
        int steps = 0;
        // The deadline has passed before each call begins, so run() does a small piece of work and
        // returns false until the search is finished.
        while (!s.run(std::chrono::steady_clock::time_point::min()))
            ++steps;
        // More than one unfinished call proves that the search was really interrupted; otherwise
        // the checks below would say nothing about going on.
        EXPECT_GT(steps, 1);
        EXPECT_EQ(s.hit().row, 150);
        EXPECT_EQ(s.hit().columns, (std::vector<int>{1}));
        // The two counts agree at the end although the hit leaves rows unvisited beyond 150 in
        // either direction, so progress ends as complete.
        EXPECT_EQ(s.rowsPassed(), s.rowsToVisit());
    }
}

std::string encoded(std::u16string_view text, int codePage) {
    return vorntest::encodedText(text, vorn::icuConverterName(codePage));
}

// The test on a line's bytes may say "no" only where the decoded line cannot show
// the word, in every case form and every byte form of its letters.
TEST(ByteLineTest, NeverRejectsALineThatShowsTheWord) {
    struct Code {
        vorn::CharCode index;
        int codePage;
    };
    const Code codes[] = {{vorn::CharCode::ShiftJis, 932},
                          {vorn::CharCode::EucJp, 20932},
                          {vorn::CharCode::Utf8, 65001}};
    const std::u16string texts[] = {
        u"東京,ｚｚｚ,123",
        u"abc,ＡＢＣ",
        u"x,\"a\nb\"",
        u"\"データ\"\"テスト\"",
        u"Straße,ＳＴＲＡ",
        u"ｶﾀｶﾅ,ﾃﾞｰﾀ",
        u"αβγ,Ω",
        u"a\tb\tc",
        u"ⅰⅱ,№",
        u"",
    };
    // No text contains "<LF>"; it can match only through the mark "<Lf>", which one of the two
    // rounds below sets, where the line feed between a and b is shown as that mark.
    const std::u16string words[] = {u"東京",  u"ＺＺＺ", u"zzz", u"ABC",        u"ａｂｃ",
                                    u"ab",    u"ﾀｶ",     u"ΑΒΓ", u"Ⅰ",          u"\"テ",
                                    u"京,ｚ", u"b\tc",   u"ω",   u"存在しない", u"<LF>"};
    for (const Code& code : codes) {
        auto decoder = vorn::LineDecoder::create(code.index);
        ASSERT_TRUE(decoder);
        std::vector<std::string> lines;
        for (const auto& t : texts)
            lines.push_back(encoded(t, code.codePage));
        // Encoding a text yields one byte form for each character, so the duplicate forms have to
        // be added as raw bytes.
        if (code.index == vorn::CharCode::ShiftJis) {
            lines.push_back("\x87\x90,\xFA\x40");  // ≒ and ⅰ in their NEC and IBM forms
        }
        int rejected = 0;
        for (const auto& word : words) {
            for (const char16_t* mark : {u"", u"<Lf>"}) {
                const SearchMatcher m(word, mark);
                const vorn::ByteLineTest bytes(m, code.index);
                for (const auto& line : lines) {
                    // The expectation rests on the decoded bytes and not on the source text,
                    // because a code need not hold every character: Shift_JIS has no ß, for
                    // example.
                    std::u16string decoded;
                    vorn::StringSink sink(decoded);
                    decoder.value()->decodeLine(reinterpret_cast<const std::uint8_t*>(line.data()),
                                                line.size(), sink);
                    const bool may = bytes.mayMatch(
                        reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
                    // The check goes one way. Where the decoded line may match, the bytes must not
                    // be rejected; where it cannot, either answer is allowed and a rejection is
                    // merely counted.
                    if (m.lineMayMatch(decoded)) {
                        EXPECT_TRUE(may)
                            << code.codePage << " word " << vornWord(word) << " line " << line;
                    }
                    rejected += may ? 0 : 1;
                }
            }
        }
        // Each code tries 15 words with 2 marks on 10 lines, 300 pairs, or 330 with the extra
        // Shift_JIS line. Without this bound, a test that answers "maybe" to everything would
        // pass.
        EXPECT_GT(rejected, 200) << code.codePage;  // and it does its work
    }
    // The words of the duplicate forms find both forms.
    const std::string nec = "\x87\x90", ibm = "\xFA\x40";
    const vorn::ByteLineTest approx(SearchMatcher(u"≒"), vorn::CharCode::ShiftJis);
    EXPECT_TRUE(approx.mayMatch(reinterpret_cast<const std::uint8_t*>(nec.data()), nec.size()));
    // The word is the capital Ⅰ, while the bytes are the small ⅰ in its IBM form, so case folding
    // and the duplicate form must work together.
    const vorn::ByteLineTest roman(SearchMatcher(u"Ⅰ"), vorn::CharCode::ShiftJis);
    EXPECT_TRUE(roman.mayMatch(reinterpret_cast<const std::uint8_t*>(ibm.data()), ibm.size()));
    // JIS and UTF-7 have shift states: no test there.
    EXPECT_FALSE(vorn::ByteLineTest(SearchMatcher(u"東京"), vorn::CharCode::Jis).usable());
    EXPECT_FALSE(vorn::ByteLineTest(SearchMatcher(u"東京"), vorn::CharCode::Utf7).usable());
}

// A pattern's byte test may say "no" only where no cell of the line, cut in either CSV
// mode, holds a match: with each option, in every code it judges.
TEST(ByteLineTest, APatternRejectsOnlyLinesWithoutAMatchInAnyCell) {
    using vorn::SearchOptions;
    const std::pair<vorn::CharCode, int> codes[] = {{vorn::CharCode::ShiftJis, 932},
                                                    {vorn::CharCode::EucJp, 20932},
                                                    {vorn::CharCode::Utf8, 65001}};
    const std::u16string texts[] = {
        u"1,アイウ,ＡＢＣ",  // the second byte of ア in Shift_JIS is "A"
        u"x,\"a,b\",\"c\"\"d\"",
        u"123-4567,",
        u"１２３－４５６７",
        u"ﾃﾞｰﾀ,データ,ｶﾞ",
        u"\"a\nb\",z",
        u"Straße,ﬀ,ǅ,K,ſ",
        u"ß,ﬀ",
        u"\"12\n34\",5\"\"6,\"7\"8",
        u"１２３１２３１２３１２３,1234567,12.34",
        u"𠀋,x",
        u"りんご,ｱｲ,ｶﾞｷﾞ",
        u",,",
        u"\t\t",
        u"",
    };
    const std::u16string patterns[] = {
        u"\\d{3}-\\d{4}",
        u"[A-Z]{2}",
        u"^[a-z]$",
        u"\\d",
        u"ss",
        u"ST",
        u"[b-d]",
        u"k",
        u"S",
        u"\"",
        u"a,b",
        u"[ア-ン]",
        u"ﾃ",
        u"ガ",
        u"\\p{Han}",
        u"[^x]",
        u"z$",
        u"\\n",
        u"b<",
        u"\\x{2000B}",
        u"．",
        u"[ｱ-ｵ]",
        u"\\w+\\s",
        u"\\t",
        u"ff",
        u"\\d{4}",
        u"\\d{13}",
        u"[a-d]{2,}",
        u"\\d{2}\"\\d",
        u"\"{2}",
        u"[ァ-ン]{2}",
        u"\\d{3}\\b",
        u"[ｦ-ﾟ]+",
        u"^[ｦ-ﾟ]+$",
        u"[ぁ-ん]{2}",
        u"[^ｱ-ﾝ]",
        u"\\uFF71",
        u"\\x{FF76}\\x{FF9E}",
        u"\\Qｶﾞ\\E",
        u"\\p{Hiragana}",
        u"[ａ-ｃ]",
    };
    const SearchOptions options[] = {{.regex = true},
                                     {.regex = true, .matchCase = true},
                                     {.regex = true, .foldWidth = true, .foldKana = true}};
    for (const auto& [code, codePage] : codes) {
        auto decoder = vorn::LineDecoder::create(code);
        ASSERT_TRUE(decoder);
        std::vector<std::string> lines;
        for (const auto& t : texts)
            lines.push_back(encoded(t, codePage));
        int rejected = 0;
        for (const SearchOptions& o : options) {
            // The mark "<b<" brings in characters that are in none of the lines. The field a, line
            // feed, b is shown as "a<b<b", so the pattern "b<" matches inside the mark, and a byte
            // test that looked for "<" in the line would wrongly reject it.
            for (const char16_t* mark : {u"", u"<b<"}) {
                for (const auto& pattern : patterns) {
                    const SearchMatcher m(pattern, mark, vorn::CsvMode::Automatic, o);
                    // A pattern that did not compile could find no match, and its rounds would
                    // then pass without testing anything.
                    ASSERT_TRUE(m.error().empty()) << vornWord(pattern);
                    const vorn::ByteLineTest bytes(m, code);
                    for (const auto& line : lines) {
                        std::u16string decoded;
                        vorn::StringSink sink(decoded);
                        decoder.value()->decodeLine(
                            reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), sink);
                        const bool may = bytes.mayMatch(
                            reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
                        rejected += may ? 0 : 1;
                        // The matcher was built for Automatic, but its byte test must hold for
                        // cells cut in either mode, since the mode decides whether quotes and the
                        // commas within them belong to a cell.
                        for (const auto mode :
                             {vorn::CsvMode::Automatic, vorn::CsvMode::CommaQuoted}) {
                            FieldList cells;
                            vorn::shownCells(decoded, mode, mark, cells);
                            // One matching cell is enough to forbid a rejection. The matcher
                            // judges each cell by itself, so ^ and $ refer to the ends of a cell,
                            // not of the line.
                            if (std::any_of(
                                    cells.begin(), cells.end(),
                                    [&m](const std::u16string& c) { return m.matches(c); })) {
                                EXPECT_TRUE(may) << codePage << " pattern " << vornWord(pattern)
                                                 << " line " << line << " mark " << vornWord(mark);
                            }
                        }
                    }
                }
            }
        }
        // Here 3 option sets, 2 marks, 41 patterns and 15 lines make 3690 pairs for each code.
        EXPECT_GT(rejected, 600) << codePage;  // and it does its work
    }
    const std::string kana = encoded(u"アイウ", 932);
    const vorn::ByteLineTest letters(
        SearchMatcher(u"[A-Z]", u"", vorn::CsvMode::Automatic, {.regex = true}),
        vorn::CharCode::ShiftJis);
    // アイウ is 83 41 83 43 83 45 in Shift_JIS. The second bytes equal the ASCII letters A, C and E,
    // so the line is rejected only if bytes are read as whole characters.
    EXPECT_FALSE(letters.mayMatch(reinterpret_cast<const std::uint8_t*>(kana.data()), kana.size()));
    // Runs are counted in characters, not bytes.
    for (const auto& [code, codePage] : codes) {
        // The longest run is the seven ASCII digits. The six full-width digits take 12 bytes in
        // Shift_JIS and 18 in UTF-8, so counting bytes would see a run of eight or more where
        // there is none.
        const std::string digits = encoded(u"１２３１２３,1234567,1", codePage);
        auto run = [&](const char16_t* pattern) {
            return vorn::ByteLineTest(
                       SearchMatcher(pattern, u"", vorn::CsvMode::Automatic, {.regex = true}), code)
                .mayMatch(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size());
        };
        EXPECT_TRUE(run(u"\\d{7}")) << codePage;
        // No run has eight digits, so Shift_JIS and UTF-8 reject the line. For EUC-JP the answer
        // is the weaker "maybe", which costs a decoding but hides no match.
        EXPECT_EQ(run(u"\\d{8}"), code == vorn::CharCode::EucJp) << codePage;
    }
}

TEST(SearchHistory, NewWordsGoFirstWithoutDuplicatesAndAtMost32) {
    StringList h{u"b", u"a", u"B"};
    // A word already in the list moves to the front instead of being added again, and the others
    // keep their order.
    vorn::pushSearchWord(h, u"a");
    EXPECT_EQ(h, (StringList{u"a", u"b", u"B"}));  // exact comparison: B stays
    StringList full;
    for (int i = 0; i < 32; ++i)
        full.push_back(u"w" + std::u16string(1, char16_t(u'A' + i)));
    // The list holds 32 words, 'A' + 0 to 'A' + 31, with the newest first. The new word pushes out
    // the last one, so 'A' + 30 is now at the back.
    vorn::pushSearchWord(full, u"new");
    ASSERT_EQ(full.size(), 32u);
    EXPECT_EQ(full.front(), u"new");
    EXPECT_EQ(full.back(), u"w" + std::u16string(1, char16_t(u'A' + 30)));  // the oldest went
}

TEST(SearchHistory, FileIsUtf16WithMarkAndReadWithOrWithout) {
    vorntest::TempHome home;
    const auto path = vorn::searchHistoryFilePath();
    EXPECT_TRUE(vorn::readSearchHistory(path).empty());  // missing: empty, nothing made
    EXPECT_FALSE(std::filesystem::exists(path));
    StringList h(40, u"x");
    h[0] = u"検索";
    // A true result here means an error, so the assertion goes on only when the file was written.
    ASSERT_FALSE(vorn::writeSearchHistory(path, h));
    // The length 8 is given because the text contains zero bytes. FF FE is the mark, 1C 69 and 22
    // 7D are 検 and 索 with the low byte first, and 0D 00 begins the line end.
    EXPECT_EQ(home.read("VornCsv-Find.txt").substr(0, 8),
              std::string("\xFF\xFE\x1C\x69\x22\x7D\r\0", 8));
    // Of the 40 words given, 32 come back. 39 of them were the same "x", so duplicates are not
    // removed on this path.
    EXPECT_EQ(vorn::readSearchHistory(path).size(), 32u);
    // Without a mark the bytes are still UTF-16 little-endian.
    home.write("VornCsv-Find.txt", std::string("a\0\r\0\n\0b\0", 8));
    // CR and LF together end one line, so there is no empty word between a and b.
    EXPECT_EQ(vorn::readSearchHistory(path), (StringList{u"a", u"b"}));
}

// A history grown by other hands gives the dialog no more than the program writes:
// 32 words, each as long as the dialog's edit line takes.
TEST(SearchHistory, ReadsNoMoreThanTheProgramWrites) {
    vorntest::TempHome home;
    const auto path = vorn::searchHistoryFilePath();
    std::u16string many;
    for (int i = 0; i < 200000; ++i) {
        many += u"w" + std::u16string(1, char16_t(u'A' + i % 26)) + u"\r\n";
    }
    const std::u16string endless(100000, u'z');
    struct Case {
        const char* what;
        std::u16string text;
        StringList first;  // the first entries expected
        std::size_t count;
        std::size_t longest;
    };
    // The limits are tried apart: too many short words give 32 entries, and one word of 100,000
    // letters is cut to 32,767. In the last case CR, LF and CR LF each end a line, and the empty
    // line between c and d stays as an entry of its own.
    const Case cases[] = {
        {"200,000 words", many, {u"wA", u"wB"}, 32, 2},
        {"one word without end", endless, {}, 1, 32767},
        {"CR, LF and CR LF", u"a\rb\nc\r\n\r\nd", {u"a", u"b", u"c", u"", u"d"}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.write("VornCsv-Find.txt", vorntest::utf16File(c.text));
        const StringList read = vorn::readSearchHistory(path);
        // The count must be asserted first: std::equal below reads as many entries as `first` has
        // and would run past the end of a shorter list.
        ASSERT_EQ(read.size(), c.count);
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), read.begin()));
        std::size_t longest = 0;
        for (const auto& w : read)
            longest = std::max(longest, w.size());
        EXPECT_EQ(longest, c.longest);
    }
    // A search from the dialog writes back what it read, with its word first.
    home.write("VornCsv-Find.txt", vorntest::utf16File(many));
    // The result holds either an error or the new list. The file had far more than 32 words, so
    // the new one takes the first place and 31 of those read remain.
    auto words = vorn::recordSearchWord(path, u"new");
    ASSERT_TRUE(words);
    EXPECT_EQ(words.value().size(), 32u);
    // Reading the file again shows that the list handed back is the one that was stored.
    EXPECT_EQ(vorn::readSearchHistory(path), words.value());
}

}  // namespace
