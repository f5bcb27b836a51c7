/*
 * Checks that WidestCellsScan finds the same widest rows per column as a plain reading of the
 * loaded file row by row. One difficult text is encoded in several character codes, loaded, and
 * scanned with different CSV modes, thread counts and numbers of rows to keep. The scan may leave
 * some rows to its caller, so the test measures those itself and adds them to the merged result
 * before comparing.
 */
#include "logic/table/column_fit.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "logic/loading/file_loader.h"
#include "logic/loading/line_decoder.h"
#include "logic/table/page_builder.h"
#include "support/temp_home.h"

namespace {

// Eight bytes per UTF-16 unit plus 16 leave room for the escape sequences of JIS. ICU calls do
// nothing once the error code is a failure, so the one check after closing covers both opening and
// converting. The final resize cuts the buffer to the bytes written.
std::string encoded(int codePage, std::u16string_view text) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(vorn::icuConverterName(codePage), &err);
    std::string out(text.size() * 8 + 16, '\0');
    const int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), &err);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(err));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Starts with the mark FE FF and writes the high byte first: 番 (U+756A) becomes 75 6A. Surrogates
// pass through as two separate units.
std::string utf16Be(std::u16string_view text) {
    std::string out = "\xfe\xff";
    for (char16_t u : text) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xff);
    }
    return out;
}

// Widths that differ by character and often tie.
int fakeAdvance(char32_t c) {
    // The product wraps at 32 bits and its top three bits give 0 to 7, so widths run from 1 to 8:
    // code point 1 gives 5, code point 2 gives 2. The result depends on the argument alone, so
    // scan threads can call it at the same time.
    return 1 + static_cast<int>((static_cast<std::uint32_t>(c) * 2654435761u) >> 29);
}

// Row after row as the list reads, splits and shows them: what the scan must give.
vorn::WidestCells rowByRow(const vorn::ViewerState& st, vorn::CsvMode csvIndex,
                           std::u16string_view mark, int keep) {
    vorn::AdvanceWidths advance(fakeAdvance);
    // Slots run from 0 to 96. Field j is offered to slot j + 1, so slot 0 gets nothing here and
    // the first 96 fields fill the rest.
    vorn::WidestCells widest(97, keep);
    std::u16string line;
    vorn::FieldList cells;
    for (std::int64_t r = 0; r < static_cast<std::int64_t>(st.StrListLoadFile.size()); ++r) {
        vorn::GetLineHead(st, r, vorn::kShownLineUnits, line);
        vorn::shownCells(line, csvIndex, mark, cells);
        for (std::size_t j = 0; j < cells.size(); ++j) {
            widest.offer(static_cast<int>(j) + 1, r, advance.textWidth(cells[j]));
        }
    }
    return widest;
}

// The text of the tricky lines, in any code: quotes with line feeds inside, tabs,
// doubled quotes, empty lines and fields, more than 96 fields, a line over 16,384
// characters, rows of equal widths on both sides of a split.
std::u16string trickyText() {
    std::u16string t;
    t += u"番号,名前,ｶﾀｶﾅ,\"漢字、住所,福岡\",12.5\r\n";
    t += u"\"引用\nの中の改行\",b,\"c\nd\",\r\n";
    t += u"\"a\",\"b\"\"c\",\"\"\"\",\"\r\n";
    t += u"改\n行,\"の\n中\",\n\r\n";
    t += u"タブ\t区切り\t\"x,y\"\t\r\n";
    t += u"\r\n";
    t += u",,,\r\n";
    t += u"\"一つの引用\"\r\n";
    t += u"\"未完,の引用\r\n";
    for (int i = 0; i < 100; ++i) {
        t += u"ｱ,";
    }
    // Six characters over 16,384, so the comma and the last field lie beyond that length.
    t += u"\r\n" + std::u16string(16390, u'字') + u",末\r\n";
    // Six identical rows are more than the three kept at most, so which of the tied rows are kept
    // is compared as well.
    for (int i = 0; i < 6; ++i) {
        t += u"同じ,幅の,行,\"a\"\"b\",ｱｲ\r\n";
    }
    t += u"😀絵文字,last";
    return t;
}

TEST(ColumnFitScan, GivesTheWidestCellsOfReadingRowByRow) {
    struct Case {
        const char* name;
        std::string bytes;
        // Cast to vorn::CharCode for the load; it must match the encoding used for the bytes.
        int code;
    };
    const std::u16string text = trickyText();
    std::string sjisOddBytes = encoded(932, text.substr(0, text.size() - 8));  // no emoji in 932
    // Lone lead bytes before separators and at the end, bytes 80, A0, FD, a zero byte.
    sjisOddBytes += "\r\n\x81,\x88\"\x9f,\x80\xa0\xfd,\x88\n\t\x81\r\nab\0cd,e\r\n\x88";
    // Lead bytes directly before a closing quote: a reader that took the quote as the second byte
    // of a character would miss the end of the field.
    sjisOddBytes += "\r\n\"\x81\",\"x\"\"\x88\"\r\n";
    // A single row of more than 1 MiB, there to make the scan leave a row to its caller.
    const std::string longLine = "z,y," + std::string((1 << 20) + 50, 'x') + "\r\n";
    const Case cases[] = {
        {"sjis", sjisOddBytes, 1},
        {"sjis-line-over-the-shown-head", "a\r\n" + longLine + "c,y\r\n", 1},
        {"jis", encoded(50220, text.substr(0, text.size() - 8)), 2},
        {"euc-jp", encoded(20932, text.substr(0, text.size() - 8)), 3},
        {"utf-8", "\xef\xbb\xbf" + encoded(65001, text), 5},
        {"utf-16le", vorntest::utf16File(text), 9},
        {"utf-16be", utf16Be(text), 7},
    };
    vorntest::TempHome home;
    for (const Case& c : cases) {
        vorn::ViewerState st;
        st.StrLoadFileName = home.write("f.txt", c.bytes).u16string();
        st.IntLoadCharIndex = static_cast<vorn::CharCode>(c.code);
        ASSERT_EQ(vorn::LoadFile(st).outcome, vorn::LoadReport::Outcome::Loaded) << c.name;
        for (vorn::CsvMode csvIndex : {vorn::CsvMode::Automatic, vorn::CsvMode::CommaQuoted}) {
            // One thread reads the rows in a single run, three have to split and merge them; the
            // result must not depend on it.
            for (int threads : {1, 3}) {
                for (int keep : {1, 3}) {
                    SCOPED_TRACE(std::string(c.name) + " csv " +
                                 std::to_string(static_cast<int>(csvIndex)) + " threads " +
                                 std::to_string(threads) + " keep " + std::to_string(keep));
                    // The line feed mark must be the same here, in the scan and for the left rows,
                    // since it can add to the width of a cell.
                    const vorn::WidestCells expected = rowByRow(st, csvIndex, u"<LF>", keep);
                    vorn::WidestCellsScan scan(
                        st.StrListLoadFile, csvIndex, u"<LF>", 97, keep,
                        [] { return vorn::AdvanceWidths::Measure(fakeAdvance); }, threads);
                    // waitFor gives false when the time runs out first, so this repeats until the
                    // scan is done; its results are read only after that.
                    while (!scan.waitFor(std::chrono::milliseconds(100))) {
                    }
                    ASSERT_FALSE(scan.failed());
                    vorn::WidestCells got(97, keep);
                    got.merge(scan.widest());
                    // Rows left to the caller are read row by row, after the others.
                    vorn::AdvanceWidths advance(fakeAdvance);
                    std::u16string line;
                    vorn::FieldList cells;
                    for (const std::int64_t r : scan.leftRows()) {
                        vorn::GetLineHead(st, r, vorn::kShownLineUnits, line);
                        vorn::shownCells(line, csvIndex, u"<LF>", cells);
                        for (std::size_t j = 0; j < cells.size(); ++j) {
                            got.offer(static_cast<int>(j) + 1, r, advance.textWidth(cells[j]));
                        }
                    }
                    // Only the case with the long line reaches 1 MiB, so it must leave rows and
                    // the others none. Without this check a scan that left every row to the caller
                    // would still pass.
                    EXPECT_EQ(scan.leftRows().empty(), c.bytes.size() < (1u << 20));
                    for (int col = 0; col < 97; ++col) {
                        ASSERT_EQ(got.rows(col), expected.rows(col)) << "column " << col;
                    }
                }
            }
        }
    }
}

}  // namespace
