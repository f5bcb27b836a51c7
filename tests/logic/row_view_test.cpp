/*
 * Checks the filter and the sort that lie over the loaded lines, and the display built from their
 * result. RowFilter and RowSorter work in slices: run takes a deadline and returns true once the
 * work is done, after which found or sorted holds the line indexes, while filterLines does a whole
 * filter in one call. Many tests do the same work over lines in memory and over a loaded file,
 * since the bytes of a file's lines can be judged before decoding and both ways must agree. Larger
 * sort tests take std::stable_sort as the reference, with an ICU collator for the Japanese order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/search/row_filter.h"
#include "logic/table/page_builder.h"
#include "logic/table/row_sort.h"
#include "support/temp_home.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

namespace {

using Lines = std::vector<std::uint32_t>;

// The whole sort at once, as the window runs it in slices.
Lines sortLines(const vorn::ViewerState& state, Lines lines, vorn::RowSortOrder order) {
    // The sorter gets a pointer to the lines, so the list has to live as long as the sorter does;
    // here it is the function's own parameter. An empty list means every line of the file.
    vorn::RowSorter s(state, &lines, order);
    // This deadline is never reached, so a single call finishes the sort.
    s.run(std::chrono::steady_clock::time_point::max());
    return std::move(s.sorted());
}

// The lines as a UTF-8 file without mark, loaded as the viewer loads it: its lines
// are read from the file, so the filter's test on the bytes takes part.
vorn::ViewerState loaded(const vorntest::TempHome& home, const std::vector<std::string>& lines,
                         vorn::CharCode code = vorn::CharCode::Utf8) {
    // Each entry gets a line end after it. A line feed inside quotes in an entry does not end its
    // line.
    std::string bytes;
    for (const auto& l : lines)
        bytes += l + "\r\n";
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("f.csv", bytes).u16string();
    // A fatal assertion would not compile here, because the function returns a value; a failed
    // load is reported and the test goes on.
    EXPECT_EQ(vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, code)).outcome,
              vorn::LoadReport::Outcome::Loaded);
    // Guards the purpose of this helper: with the lines held in memory, the comparison with the
    // in-memory state would prove nothing about bytes.
    EXPECT_TRUE(st.StrListLoadFile.inFile());
    return st;
}

TEST(RowFilter, KeepsTheLinesWhereSomeShownCellHoldsTheWordAsSearchFindsIt) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::u16string word;
        int csvIndex;
        std::u16string mark;
        Lines found;
    };
    // The word stands in field 97, just past the 96 fields shown, so a filter that looks at the
    // raw line would wrongly find it.
    const std::string many = [] {
        std::string s;
        for (int i = 0; i < 96; ++i)
            s += "x,";
        return s + "needle";  // field 97: not shown
    }();
    // A word is looked for in one shown cell at a time. So "bc" is not in ab,cd, and 12 is not in
    // 1,2. In the automatic cut a tab wins over commas: a, tab, b,c has the cell "b,c", while the
    // line b,c is two cells. Letter case is folded within full-width and within ASCII letters, but
    // the two widths stay different. The line feed mark is part of the shown cell, so "a<ret>b"
    // finds it, in any case.
    const Case cases[] = {
        {"letters upper-cased", {"abc,def", "ABC", "xaBcx", "ab c"}, u"Abc", 0, u"", {0, 1, 2}},
        {"full-width letters fold", {"ＡＢＣ", "ａｂｃ", "abc"}, u"ａｂｃ", 0, u"", {0, 1}},
        {"Japanese", {"東京,大阪", "京都", "東 京"}, u"東京", 0, u"", {0}},
        {"never across fields", {"ab,cd", "abcd"}, u"bc", 0, u"", {1}},
        {"quotes are not shown", {"\"a\"\"b\",c", "x"}, u"a\"b", 1, u"", {0}},
        {"line feed shown as its mark", {"\"a\nb\",c", "a<Ret>b"}, u"a<ret>b", 1, u"<Ret>", {0, 1}},
        {"line feed without mark", {"\"a\nb\",c"}, u"ab", 1, u"", {0}},
        {"only 96 fields", {many, "needle"}, u"needle", 0, u"", {1}},
        {"tabs before commas", {"a\tb,c", "b,c"}, u"b,c", 0, u"", {0}},
        {"a line quoted as a whole", {"\"ab\",\"cd\"", "b\",\"c"}, u"b\",\"c", 0, u"", {}},
        {"one field", {"xneedlex", "need le"}, u"NEEDLE", 0, u"", {0}},
        {"a number", {"a,12,b", "1,2", "x12", "\"12\",\"3\""}, u"12", 0, u"", {0, 2, 3}},
        {"a number beyond 96 fields", {many + "42", "42"}, u"42", 0, u"", {1}},
        {"a number across a line feed", {"\"1\n2\",x"}, u"1<RET>2", 1, u"<Ret>", {0}},
        {"no line holds it", {"a", "b"}, u"zzz", 0, u"", {}},
        {"an empty word is never found", {"a", "b"}, u"", 0, u"", {}},
    };
    for (const Case& c : cases) {
        vorn::ViewerState inMemory;
        for (const auto& l : c.lines)
            inMemory.StrListLoadFile.append(vorn::fromUtf8(l));
        vorntest::TempHome home;
        vorn::ViewerState fromFile = loaded(home, c.lines);
        for (vorn::ViewerState* st : {&inMemory, &fromFile}) {
            // Set after the lines are in place: the cut and the mark are used when the filter
            // runs, not when the file is loaded.
            st->IntStrToCsvIndex = static_cast<vorn::CsvMode>(c.csvIndex);
            st->StrReturnMark = c.mark;
            EXPECT_EQ(vorn::filterLines(*st, c.word), c.found)
                << c.what << (st == &fromFile ? " (file)" : " (memory)");
        }
    }
}

// In Shift_JIS a byte from 0x40 on may be the second byte of a character: "　" is 81 40.
TEST(RowFilter, FindsAWordOfOneByteCharactersOnlyWhereTheyAreCharacters) {
    vorntest::TempHome home;
    const vorn::ViewerState st =
        loaded(home, {"\x81\x40,1", "@,\x82\x50", "a\x81\x40"}, vorn::CharCode::ShiftJis);
    ASSERT_EQ(st.StrListLoadFile.charCode(), vorn::CharCode::ShiftJis);
    EXPECT_EQ(vorn::filterLines(st, u"@"), (Lines{1}));
    EXPECT_EQ(vorn::filterLines(st, u"1"), (Lines{0}));
    // The full-width digit is the pair 82 50 and is a different character from "1", so the two
    // searches find different lines.
    EXPECT_EQ(vorn::filterLines(st, u"１"), (Lines{1}));
}

// Lines made of pieces that trip a test on bytes: Shift_JIS pairs whose second byte
// begins the word's bytes, quotes, separators, line feeds; the filter over the file's
// bytes keeps what the filter over the decoded lines keeps, in both cuts, with few
// columns shown, in one column, and inverted. Enough lines for several threads.
TEST(RowFilter, TheLinesBytesTellWhatTheDecodedLinesTell) {
    struct Code {
        vorn::CharCode code;
        std::vector<std::string> pieces;
        std::vector<std::u16string> words;
    };
    const Code codes[] = {
        {vorn::CharCode::ShiftJis,
         // 東 93 8C, ％ 81 93, 薫 8C 40, ＠ 81 97, 1 31, @ 40, ｱ B1, a lone lead 82.
         {"\x93\x8C", "\x81\x93", "\x8C\x40", "\x81\x97", "1", "@", "\xB1", "\x82", ",", "\t", "\"",
          "\"\"", "\n", "x", "\x8B\x9E"},
         {u"東", u"東京", u"@", u"1", u"ｱ", u"x1", u"薫"}},
        {vorn::CharCode::Utf8,
         {"\xE6\x9D\xB1", "\xE4\xBA\xAC", "\xE3", "\x81", "1", "a", ",", "\t", "\"", "\"\"", "\n",
          "\xEF\xBD\xB1"},
         {u"東", u"東京", u"1", u"ｱ", u"a1"}},
    };
    // A fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 rng(34);
    for (const Code& c : codes) {
        std::vector<std::string> lines;
        for (int i = 0; i < 40000; ++i) {
            std::string l;
            // Up to eight pieces, and sometimes none, so empty lines take part as well.
            for (std::size_t n = rng() % 9; n > 0; --n)
                l += c.pieces[rng() % c.pieces.size()];
            lines.push_back(l);
        }
        vorntest::TempHome home;
        vorn::ViewerState fromFile = loaded(home, lines, c.code);
        ASSERT_EQ(fromFile.StrListLoadFile.charCode(), c.code);
        vorn::ViewerState inMemory;
        // Copied from the loaded file and not from the pieces. Stray quotes and line feeds may
        // move the line ends, and broken bytes are decoded by the loader, so this is what gives
        // both states the same texts under the same line indexes.
        for (std::size_t i = 0; i < fromFile.StrListLoadFile.size(); ++i)
            inMemory.StrListLoadFile.append(fromFile.StrListLoadFile.line(i));
        for (const int mode : {0, 1})
            for (const int columns : {96, 3})
                for (const int column : {-1, 1})
                    for (const bool invert : {false, true})
                        for (const auto& word : c.words) {
                            vorn::FilterRule rule;
                            // With -1 the rule is not bound to one column; with 1 the word has to
                            // be in that column alone.
                            rule.column = column;
                            rule.invert = invert;
                            for (vorn::ViewerState* st : {&inMemory, &fromFile}) {
                                st->IntStrToCsvIndex = static_cast<vorn::CsvMode>(mode);
                                // Set on both states before either filter runs. With 3 columns, a
                                // word further right no longer counts as shown.
                                st->fieldColumns = columns;
                                st->StrReturnMark = u"↵";
                            }
                            // The empty third argument stands for all lines. The in-memory result
                            // is the reference, as its lines have no file bytes to be judged by.
                            ASSERT_EQ(vorn::filterLines(fromFile, word, {}, rule),
                                      vorn::filterLines(inMemory, word, {}, rule))
                                << static_cast<int>(c.code) << " mode " << mode << " columns "
                                << columns << " column " << column << " invert " << invert
                                << " word " << vorn::toUtf8(word);
                        }
        // In steps, the lines judged on the threads are kept across them.
        vorn::RowFilter f(fromFile, c.words[0]);
        int steps = 0;
        // The deadline has passed as soon as it is given, so each call does one small slice and
        // returns.
        while (!f.run(std::chrono::steady_clock::now()))
            ++steps;
        // Makes sure the work really was split; finished in one go, the comparison below would not
        // test keeping results between slices.
        EXPECT_GT(steps, 1);
        EXPECT_EQ(f.found(), vorn::filterLines(inMemory, c.words[0]));
    }
}

TEST(RowFilter, KeepsTheOrderOfTheLinesItIsGivenAndRunsInSteps) {
    vorn::ViewerState st;
    // Every third line is a hit, from 0 to 4998, which makes 1667 of them.
    for (int i = 0; i < 5000; ++i)
        st.StrListLoadFile.append(i % 3 == 0 ? u"hit" : u"miss");
    // Among lines in another order (a sort display), the order stays.
    EXPECT_EQ(vorn::filterLines(st, u"HIT", {9, 4, 3, 0, 7}), (Lines{9, 3, 0}));

    vorn::RowFilter f(st, u"hit");
    int steps = 0;
    while (!f.run(std::chrono::steady_clock::now())) {
        // Checked at every pause, so a progress display made from these two numbers doesn't go
        // past its end.
        EXPECT_LE(f.linesPassed(), f.linesToVisit());
        ++steps;
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(f.found(), vorn::filterLines(st, u"hit"));
    EXPECT_EQ(f.found().size(), 1667u);
}

TEST(RowView, BuildShowsTheFilesLineNumbersAndEndsWithANewLoad) {
    vorn::ViewerState st;
    for (const char16_t* l : {u"a", u"b", u"c", u"d", u"e", u"f"})
        st.StrListLoadFile.append(l);
    // The filter's result is put in by hand, so this checks the display without running a filter.
    st.rowView.filtered = true;
    st.rowView.lines = {5, 1, 3};
    const vorn::PageBuild b = vorn::buildRowView(st);
    EXPECT_EQ(b.rows, 3);
    // Captions show the place in the file and not in the list: the first row is line index 5,
    // caption 00006, and the last is index 3, caption 00004. The count text gives the rows shown
    // and then the lines of the file.
    EXPECT_EQ(b.firstCaption, u"00006");
    EXPECT_EQ(b.lastCaption, u"00004");
    EXPECT_EQ(b.lineCountText, u"3 行 / 6 行");

    // A new load ends the display: its rows were lines of the file before.
    vorntest::TempHome home;
    st.StrLoadFileName = home.write("g.txt", "x\r\n").u16string();
    // The load is applied in two parts, prepare and apply; it is the applying that changes the
    // state and drops the old rows, whose indexes would otherwise point into the new file.
    vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, vorn::CharCode::Detect));
    EXPECT_FALSE(st.rowView.on());
    EXPECT_TRUE(st.rowView.lines.empty());
}

}  // namespace

namespace {

TEST(RowSort, CellsReadAsNumbers) {
    // An empty number means that the cell is text.
    struct Case {
        std::u16string cell;
        std::optional<double> number;
    };
    // Blanks around a number are allowed, the wide space included, but not between the sign and
    // the digits. Commas have to form groups of three after a first group of one to three digits:
    // 1,234,567 is a number, 12,34 and 1234,567 are text. A decimal point needs digits after it,
    // and an exponent makes the cell text.
    const Case cases[] = {
        {u"42", 42},
        {u"-3.5", -3.5},
        {u" +7 ", 7},
        {u"１２３", 123},
        {u"－４．５", -4.5},
        {u"1,234,567", 1234567},
        {u"１，２３４", 1234},
        {u"0.25", 0.25},
        {u"\u30008\u3000", 8},
        {u"12,34", {}},
        {u"1234,567", {}},
        {u",123", {}},
        {u"1.2.3", {}},
        {u"5.", {}},
        {u"1e3", {}},
        {u"-", {}},
        {u"", {}},
        {u"12a", {}},
        {u"- 1", {}},
        {u"٣", {}},  // digits of other scripts are text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorn::cellNumber(c.cell), c.number) << vorn::toUtf8(c.cell);
    }
}

TEST(RowSort, OrdersByTheFieldStablyWithEmptyCellsLast) {
    struct Case {
        const char* what;
        std::vector<std::u16string> lines;
        // Counted from zero, so field 1 of "a,10" is 10.
        int field;
        Lines ascending, descending;
    };
    // Descending is not the ascending list read backwards. For b, a, b, a the ascending order is
    // 1, 3, 0, 2 and the descending one 0, 2, 1, 3, as equal keys keep file order both ways, and
    // empty cells stay last in both. One text cell turns the whole column to text: 10, 9, x, 100
    // then sort as 10, 100, 9, x. That also holds when the first text comes after several numbers,
    // so a numeric start has to be given up later.
    const Case cases[] = {
        {"numbers, not texts", {u"a,10", u"b,9", u"c,-1", u"d,100"}, 1, {2, 1, 0, 3}, {3, 0, 1, 2}},
        {"full-width digits are numbers", {u"a,１０", u"b,９", u"c,2.5"}, 1, {2, 1, 0}, {0, 1, 2}},
        {"one cell that is no number makes it text",
         {u"a,10", u"b,9", u"c,x", u"d,100"},
         1,
         {0, 3, 1, 2},
         {2, 1, 3, 0}},
        {"equal keys keep their order",
         {u"b,1", u"a,2", u"b,3", u"a,4"},
         0,
         {1, 3, 0, 2},
         {0, 2, 1, 3}},
        {"equal numbers keep their order",
         {u"1,a", u"01,b", u"1.0,c", u"0,d"},
         0,
         {3, 0, 1, 2},
         {0, 1, 2, 3}},
        {"empty cells and missing fields last",
         {u"x,", u"y,2", u"z", u"w,1"},
         1,
         {3, 1, 0, 2},
         {1, 3, 0, 2}},
        {"texts alike in their first units",
         {u"2024-01-15", u"2024-01-05", u"2024-01-1", u"2023-12-31", u"2024-01-15x"},
         0,
         {3, 1, 2, 0, 4},
         {4, 0, 2, 1, 3}},
        {"texts after numbers alike in their first units",
         {u"5", u"6", u"7", u"0000000001b", u"0000000001a"},
         0,
         {4, 3, 0, 1, 2},
         {2, 1, 0, 3, 4}},
        {"a text before its longer forms",
         {u"abcde", u"abcd", u"abc", u"abcdf"},
         0,
         {2, 1, 0, 3},
         {3, 0, 1, 2}},
        {"UTF-16 unit order", {u"b", u"B", u"ａ", u"あ"}, 0, {1, 0, 3, 2}, {2, 3, 0, 1}},
        {"field -1 is the line number", {u"c", u"a", u"b"}, -1, {0, 1, 2}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        vorn::ViewerState st;
        for (const auto& l : c.lines)
            st.StrListLoadFile.append(l);
        // The members are the field, descending, and the order by plain UTF-16 units in place of
        // the Japanese one.
        EXPECT_EQ(sortLines(st, {}, {c.field, false, true}), c.ascending) << c.what;
        EXPECT_EQ(sortLines(st, {}, {c.field, true, true}), c.descending) << c.what;
    }
}

TEST(RowSort, TextsInTheJapaneseOrderOrInTheUnitsOrder) {
    // The indexes in the expected orders below point into this list; the empty cell is index 9.
    const std::vector<std::u16string> cells = {u"（15号）", u"（5号）", u"カキ",   u"かく", u"かき",
                                               u"ｶｷ",       u"ABC",     u"ＡＢＣ", u"abc",  u"",
                                               u"東京都",   u"東京",    u"2号",    u"10号"};
    struct Case {
        const char* what;
        bool codePoint;
        bool descending;
        Lines order;
    };
    // Numbers in text by their value; one word in hiragana, katakana and half width
    // are equal keys and keep their order; empty cells last.
    const Case cases[] = {
        {"Japanese", false, false, {1, 0, 12, 13, 8, 6, 7, 2, 4, 5, 3, 11, 10, 9}},
        {"Japanese descending", false, true, {10, 11, 3, 2, 4, 5, 6, 7, 8, 13, 12, 0, 1, 9}},
        {"units", true, false, {13, 12, 6, 8, 4, 3, 2, 11, 10, 0, 1, 7, 5, 9}},
    };
    for (const bool inFile : {false, true}) {
        vorn::ViewerState inMemory;
        std::vector<std::string> lines;
        for (const auto& c : cells) {
            // The cell is put behind a first field, so the sort has to cut it out of the line
            // instead of using the line whole.
            inMemory.StrListLoadFile.append(u"x," + c);
            lines.push_back("x," + vorn::toUtf8(c));
        }
        vorntest::TempHome home;
        // The in-memory state is moved from, which is fine because each round of the loop builds
        // it anew.
        const vorn::ViewerState st = inFile ? loaded(home, lines) : std::move(inMemory);
        for (const Case& c : cases) {
            EXPECT_EQ(sortLines(st, {}, {1, c.descending, c.codePoint}), c.order)
                << c.what << (inFile ? " (file)" : " (memory)");
        }
    }
}

TEST(RowSort, KeepsTheHeaderLineOnTopOutOfTheNumberTest) {
    struct Case {
        const char* what;
        std::vector<std::u16string> lines;
        int field;
        std::int64_t header;  // the header line set, -1 for none
        Lines ascending, descending;
    };
    const Case cases[] = {
        {"a caption above numbers",
         {u"品名,価格", u"a,1370", u"b,137", u"c,1028"},
         1,
         -1,
         {0, 2, 3, 1},
         {0, 1, 3, 2}},
        {"the caption set as header",
         {u"品名,価格", u"a,1370", u"b,137"},
         1,
         0,
         {0, 2, 1},
         {0, 1, 2}},
        {"a totals line sorts with the numbers",
         {u"品名,数量", u"a,300", u"b,20", u"合計,320"},
         1,
         -1,
         {0, 2, 1, 3},
         {0, 3, 1, 2}},
        {"full-width digits",
         {u"価格", u"１０", u"９", u"１００"},
         0,
         -1,
         {0, 2, 1, 3},
         {0, 3, 1, 2}},
        {"negative and decimal numbers",
         {u"x,損益", u"a,-1.5", u"b,2", u"c,-10", u"d,0.25"},
         1,
         -1,
         {0, 3, 1, 4, 2},
         {0, 2, 4, 1, 3}},
        {"empty cells last, the caption first",
         {u"名前,点", u"a,", u"b,5", u"c", u"d,3"},
         1,
         -1,
         {0, 4, 2, 1, 3},
         {0, 2, 4, 1, 3}},
        {"a number on the first line is a row", {u"2024", u"5", u"3"}, 0, -1, {2, 1, 0}, {0, 1, 2}},
        {"a set header stays even as a number", {u"2024", u"5", u"3"}, 0, 0, {0, 2, 1}, {0, 1, 2}},
        {"a set header below the first line",
         {u"# export", u"ID", u"3", u"1"},
         0,
         1,
         {1, 0, 3, 2},
         {1, 2, 3, 0}},
        {"above texts the first line is one of them",
         {u"名前", u"b", u"a"},
         0,
         -1,
         {2, 1, 0},
         {0, 1, 2}},
        {"the line number sort keeps no header", {u"x", u"1", u"2"}, -1, 0, {0, 1, 2}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        vorn::ViewerState st;
        for (const auto& l : c.lines)
            st.StrListLoadFile.append(l);
        // The header is part of the state and not of the sort order, so it has to be set before
        // the sorter is made.
        st.headerLine = c.header;
        EXPECT_EQ(sortLines(st, {}, {c.field, false}), c.ascending) << c.what;
        EXPECT_EQ(sortLines(st, {}, {c.field, true}), c.descending) << c.what;
    }
}

TEST(RowSort, SortsTheLinesItIsGivenInStepsAsAtOnce) {
    vorn::ViewerState st;
    // Many equal first units, and more rows than one step of the quicksort sorts at once.
    const int n = 150000;
    // The product stays below 1.19 billion for the largest i, so it fits an int. The lines have
    // 1000 different texts in all.
    for (int i = 0; i < n; ++i)
        st.StrListLoadFile.append(u"same" + vorn::fromUtf8(std::to_string((i * 7919) % 1000)));
    Lines among;
    // Every second line, 75000 of them. The even lines share 500 texts, so each text occurs 150
    // times and stability is put to the test.
    for (std::uint32_t i = 0; i < n; i += 2)
        among.push_back(i);
    for (const bool descending : {false, true}) {
        const Lines atOnce = sortLines(st, among, {0, descending, true});
        ASSERT_EQ(atOnce.size(), among.size());
        // Comparing neighbours is enough to prove the whole list ordered. Where two texts are
        // equal, the line indexes have to rise in both directions, as the given lines were in file
        // order.
        for (std::size_t i = 1; i < atOnce.size(); ++i) {
            std::u16string a, b;
            vorn::GetLine(st, atOnce[i - 1], a);
            vorn::GetLine(st, atOnce[i], b);
            ASSERT_TRUE(descending ? a >= b : a <= b) << i;
            if (a == b) {
                ASSERT_LT(atOnce[i - 1], atOnce[i]) << "stable at " << i;
            }
        }
        vorn::RowSorter s(st, &among, {0, descending, true});
        int steps = 0;
        // Each call gets a deadline that has already passed, so the sort is broken off and taken
        // up again as often as possible.
        while (!s.run(std::chrono::steady_clock::now()))
            ++steps;
        EXPECT_GT(steps, 10);
        EXPECT_FALSE(s.numeric());
        // Pausing must not change the result, not even among equal keys.
        EXPECT_EQ(s.sorted(), atOnce);
    }
}

// Texts alike for many units, equal texts, texts that begin others and empty cells, read
// from a file, among rows in file order and in another (a sort on top of a sort): the
// order is that of a stable sort of the given rows by their texts, empty cells last.
TEST(RowSort, OrdersTheRowsGivenAsAStableSortOfTheirTexts) {
    std::vector<std::string> lines;
    std::mt19937 rng(7);
    // The second stem begins the first, and the third begins the second, so a comparison has to
    // get past a long common start to tell them apart.
    const std::string stems[] = {"共通の長い前置きの語", "共通の長い前置き", "共通", "", "x"};
    for (int i = 0; i < 3000; ++i) {
        const std::string& stem = stems[rng() % 5];
        // No number after the empty stem, so about a fifth of the cells are really empty. The
        // others draw from 40 numbers, which gives many equal texts.
        const std::string tail = stem.empty() ? "" : std::to_string(rng() % 40);
        lines.push_back(std::to_string(i) + "," + stem + tail);
    }
    vorntest::TempHome home;
    const vorn::ViewerState st = loaded(home, lines);
    Lines inFileOrder, shuffled;
    for (std::uint32_t i = 0; i < lines.size(); i += 3)
        inFileOrder.push_back(i);
    // The same lines in another order. Equal texts then have to keep this order, which a sorter
    // that breaks ties by line index would get wrong.
    shuffled = inFileOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    // The lines have a single comma, so what follows the first one is the whole second field.
    auto text = [&st](std::uint32_t line) {
        std::u16string l;
        vorn::GetLine(st, line, l);
        return l.substr(l.find(u',') + 1);
    };
    UErrorCode err = U_ZERO_ERROR;
    // The reference for the Japanese order, with runs of digits compared by their value.
    std::unique_ptr<icu::Collator> japanese(icu::Collator::createInstance(icu::Locale("ja"), err));
    japanese->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, err);
    ASSERT_TRUE(U_SUCCESS(err));
    auto before = [&](const std::u16string& a, const std::u16string& b, bool codePoint) {
        if (codePoint)
            return a < b;
        UErrorCode e = U_ZERO_ERROR;
        return japanese->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                 static_cast<int32_t>(b.size()), e) == UCOL_LESS;
    };
    for (const bool codePoint : {true, false})
        for (const Lines* among : {&inFileOrder, &shuffled}) {
            for (const bool descending : {false, true}) {
                Lines expected = *among;
                std::stable_sort(expected.begin(), expected.end(), [&](auto a, auto b) {
                    const std::u16string ta = text(a), tb = text(b);
                    // Placed before the direction is looked at, so empty cells are last both ways.
                    // Two empty cells give false either way round, which makes them equal and
                    // keeps their order.
                    if (ta.empty() || tb.empty())
                        return !ta.empty() && tb.empty();
                    // Descending swaps the two texts. Negating the result instead would put equal
                    // texts before each other, which std::stable_sort does not allow and which
                    // would lose their order.
                    return descending ? before(tb, ta, codePoint) : before(ta, tb, codePoint);
                });
                vorn::RowSorter s(st, among, {1, descending, codePoint});
                // The loop has no body: run does the work, slice by slice, until it reports the
                // end.
                while (!s.run(std::chrono::steady_clock::now())) {
                }
                EXPECT_EQ(s.sorted(), expected) << (among == &shuffled) << descending << codePoint;
            }
        }
}

// Fields cut from the bytes and decoded alone sort as the fields of the decoded lines:
// broken characters at a field's edge, a lone lead byte before a comma, tabs, quotes.
TEST(RowSort, FieldsCutFromTheBytesSortAsCutFromTheText) {
    struct Case {
        vorn::CharCode code;
        std::vector<std::string> lines;
    };
    // A lone lead byte right before a comma is the hard case: decoded alone it ends with the
    // field, while in the whole line the decoder must not take the comma as its second byte. The
    // UTF-8 lines also have an encoded surrogate, which is invalid, beside a valid four-byte
    // character.
    const Case cases[] = {
        {vorn::CharCode::Utf8,
         {"b,\xE3\x81,x", "a,\xE3\x81\x82,y", "c,\xE3,z", "\xC3,\xE3\x81\x81", "d\te,\xEF\xBF\xBF",
          "\"q\",\"r\"", ",,", "", "e,\xF0\x9F\x98\x80,w", "e,\xED\xA0\x80,v"}},
        {vorn::CharCode::ShiftJis,
         {"b,\x82,x", "a,\x82\xA0,y", "c,\x82\xA1", "\x82\t\x81\x40,\x82", "\"q\",\"r\"", ",,",
          "d,\xA0\xDF,u", "d,\x81\x7F,t"}},
    };
    for (const Case& c : cases) {
        vorntest::TempHome home;
        vorn::ViewerState fromFile = loaded(home, c.lines, c.code);
        vorn::ViewerState inMemory;
        // The reference lines are the loader's own decoding of the whole line, so the only
        // difference left is where the field is cut, before decoding or after.
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            inMemory.StrListLoadFile.append(fromFile.StrListLoadFile.line(i));
        for (const int mode : {0, 1}) {
            fromFile.IntStrToCsvIndex = inMemory.IntStrToCsvIndex =
                static_cast<vorn::CsvMode>(mode);
            // Several lines have fewer than three fields, so field 2 also tests missing cells.
            for (const int field : {0, 1, 2}) {
                for (const bool descending : {false, true}) {
                    EXPECT_EQ(sortLines(fromFile, {}, {field, descending}),
                              sortLines(inMemory, {}, {field, descending}))
                        << static_cast<int>(c.code) << " mode " << mode << " " << field
                        << descending;
                }
            }
        }
    }
}

// Random Shift_JIS rows in the comma-quoted cut, many of them alike beyond the first
// bytes of their keys, many equal, numbers among texts, empty cells: the order is that
// of a stable sort of the rows by the cells as the list cuts them, in both orders.
TEST(RowSort, RandomRowsSortAsAStableSortOfTheirCells) {
    const std::vector<std::string> pieces = {
        "\x8B\xA4\x92\xCA\x82\xCC\x92\xB7\x82\xA2\x91\x4F\x92\x75\x82\xAB",  // 共通の長い前置き
        "\x93\x8C\x8B\x9E",                                                  // 東京
        "\x82\xA0",                                                          // あ
        "\x83\x41",                                                          // ア
        "\xB1",                                                              // ｱ
        "1",
        "23",
        "\x82\x50",  // １
        "a",
        "B",
        ",",
        "\"\"",
        " "};
    // The seed is fixed, so the same rows come on every run.
    std::mt19937 rng(3434);
    std::vector<std::string> lines = {"id,name"};
    for (int i = 0; i < 12000; ++i) {
        // Up to six pieces between quotes. The comma is therefore part of the cell, the doubled
        // quote stands for one quote, and no piece gives an empty cell.
        std::string cell;
        for (std::size_t n = rng() % 7; n > 0; --n)
            cell += pieces[rng() % pieces.size()];
        lines.push_back(std::to_string(i) + ",\"" + cell + "\"," + std::to_string(rng() % 50));
    }
    vorntest::TempHome home;
    vorn::ViewerState st = loaded(home, lines, vorn::CharCode::ShiftJis);
    // Without this the automatic cut would split at the commas inside the quotes.
    st.IntStrToCsvIndex = vorn::CsvMode::CommaQuoted;
    // Cuts the cell the way the list does, from the decoded line. Two fields are enough to reach
    // field 1, and a line without it counts as an empty cell.
    auto cell = [&st](std::uint32_t line) {
        std::u16string l;
        vorn::GetLine(st, line, l);
        vorn::FieldList f;
        vorn::splitLine(l, st.IntStrToCsvIndex, f, 2);
        return f.size() > 1 ? f[1] : std::u16string();
    };
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> japanese(icu::Collator::createInstance(icu::Locale("ja"), err));
    japanese->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, err);
    ASSERT_TRUE(U_SUCCESS(err));
    // Cut once for all lines, because the comparison below asks for the same cells many times.
    std::vector<std::u16string> cells;
    for (std::uint32_t i = 0; i < lines.size(); ++i)
        cells.push_back(cell(i));
    for (const bool codePoint : {true, false})
        for (const bool descending : {false, true}) {
            // Above texts the first line is one of them.
            Lines expected(lines.size());
            // Starting from file order makes the stable sort settle equal cells by line index, as
            // the sorter does when it is given no lines.
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(), [&](auto a, auto b) {
                const std::u16string &ta = cells[a], &tb = cells[b];
                if (ta.empty() || tb.empty())
                    return !ta.empty() && tb.empty();
                // The swap for descending comes after the test for empty cells, so those stay last
                // in both directions.
                const std::u16string &x = descending ? tb : ta, &y = descending ? ta : tb;
                if (codePoint)
                    return x < y;
                UErrorCode e = U_ZERO_ERROR;
                return japanese->compare(x.data(), static_cast<int32_t>(x.size()), y.data(),
                                         static_cast<int32_t>(y.size()), e) == UCOL_LESS;
            });
            EXPECT_EQ(sortLines(st, {}, {1, descending, codePoint}), expected)
                << codePoint << descending;
        }
}

}  // namespace
