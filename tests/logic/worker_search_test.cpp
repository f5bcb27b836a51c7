#include "logic/search/worker_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/search/search_match_bytes.h"
#include "logic/table/page_builder.h"
#include "logic/table/row_source.h"
#include "logic/table/worker_rows.h"
#include "support/encoded_text.h"
#include "support/temp_home.h"

namespace {

using vorn::SearchOptions;
using vorn::WorkerRows;

// Lines of every kind a search meets: tabs and commas, quoted fields with a line feed
// (shown as the return mark), Japanese text, a line longer than a read block, and
// enough lines that the blocks end inside them.
std::u16string fixtureText() {
    std::u16string s;
    for (int i = 0; i < 30000; ++i) {
        const std::u16string n = vorn::fromUtf8(std::to_string(i));
        switch (i % 5) {
            case 0:
                s += u"行" + n + u",りんご,apple" + n + u"\r\n";
                break;
            case 1:
                s += u"tab\t" + n + u"\tﾘﾝｺﾞ\r\n";
                break;
            case 2:
                s += u"\"quoted " + n + u"\nsecond\",x\r\n";
                break;
            default:
                s += u"plain" + n + u",ΩMEGA,ＡＢＣ\r\n";
        }
        if (i == 17000) {
            s += std::u16string(1500000, u'z') + u",tail of the long line\r\n";
        }
    }
    return s + u"last,みかん";
}

// The rows as the list's model gave them to the search on the UI thread.
std::unique_ptr<vorn::RowSearch> listSearch(const vorn::ViewerState& st, std::int64_t start,
                                            int lastCol, bool forward,
                                            const vorn::SearchMatcher& matcher) {
    const vorn::RowSource source(st);
    vorn::RowSkip skip;
    if (source.shown() == vorn::RowsShown::AllLines) {
        auto bytes =
            std::make_shared<const vorn::ByteLineTest>(matcher, st.StrListLoadFile.charCode());
        if (bytes->usable()) {
            skip = vorn::byteRowSkip(st.StrListLoadFile, std::move(bytes));
        }
    }
    return std::make_unique<vorn::RowSearch>(
        source.rowCount(), start, lastCol, forward, matcher,
        [&st, source](std::int64_t r, vorn::FieldList& cells) {
            std::u16string line;
            source.line(r, line);
            vorn::shownCells(line, st.IntStrToCsvIndex, st.StrReturnMark, cells, st.fieldColumns);
        },
        [source](std::int64_t r, std::u16string& line) { return source.line(r, line); },
        std::move(skip));
}

struct Found {
    std::int64_t row;
    std::vector<int> columns;
    std::int64_t unreadable;
    bool operator==(const Found&) const = default;
};

Found runToEnd(vorn::RowSearch& s) {
    s.run(std::chrono::steady_clock::time_point::max());
    return {s.hit().row, s.hit().columns, s.unreadableRows()};
}

// On a worker the search finds the row and columns the search over the list's own
// rows finds, in every display, code and direction, with and without options.
TEST(WorkerSearch, FindsWhatTheSearchOverTheListsRowsFinds) {
    vorntest::TempHome home;
    const std::u16string text = fixtureText();
    struct Code {
        const char* converter;
        vorn::CharCode code;
    } codes[] = {{"windows-932", vorn::CharCode::ShiftJis},
                 {"UTF-8", vorn::CharCode::Utf8},
                 {"UTF-16LE", vorn::CharCode::Utf16Le}};
    enum Display { Page, AllLines, Sorted };
    struct Case {
        const char16_t* word;
        SearchOptions options;
        Display display;
        std::int64_t start;  // -1: the last row
        int lastCol;
        bool forward;
        bool found;
    } cases[] = {
        {u"APPLE29995", {}, AllLines, 0, -1, true, true},
        {u"りんご", {}, AllLines, 29990, -1, false, true},
        {u"リンゴ", {.foldWidth = true, .foldKana = true}, AllLines, 12, -1, true, true},
        {u"tail of the long", {}, AllLines, 100, -1, true, true},
        {u"tail of the long", {}, AllLines, -1, -1, false, true},
        {u"second↓", {}, AllLines, 0, -1, true, false},  // the mark is not the line feed
        {u"2↓SECOND", {}, AllLines, 0, -1, true, true},
        {u"OMEGA", {}, AllLines, 3, 0, true, false},
        {u"ωmega", {}, AllLines, 3, 1, true, true},  // from the row's later column
        {u"ＡＢＣ", {}, AllLines, 3, 1, true, true},
        {u"nowhere", {}, AllLines, 0, -1, true, false},
        {u"nowhere", {}, AllLines, -1, -1, false, false},
        {u"^plain2999[0-9]", {.regex = true}, AllLines, 0, -1, true, true},
        {u"みかん", {}, Sorted, 0, -1, true, true},
        {u"plain12", {}, Sorted, -1, -1, false, true},
        {u"tail", {}, Sorted, -1, -1, false, true},
        {u"apple17005", {}, Page, 0, -1, true, true},
        {u"tail of the long", {}, Page, 0, -1, true, true},
        {u"nowhere", {}, Page, -1, -1, false, false},
    };
    for (const Code& code : codes) {
        SCOPED_TRACE(code.converter);
        vorn::ViewerState st;
        st.StrLoadFileName =
            home.write("f.csv", vorntest::encodedText(text, code.converter)).u16string();
        ASSERT_EQ(vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, code.code)).outcome,
                  vorn::LoadReport::Outcome::Loaded);
        ASSERT_EQ(st.StrListLoadFile.size(), 30002u);
        st.StrReturnMark = u"↓";
        for (const Case& c : cases) {
            SCOPED_TRACE(vorn::toUtf8(c.word) + (c.forward ? " forward" : " backward") +
                         " display " + std::to_string(c.display));
            st.BoolLoadAll = false;
            st.rowView = {};
            st.IntLineStart = 16990;
            st.IntLineEnd = 17020;
            vorn::buildPage(st);
            st.BoolLoadAll = c.display != Page;
            if (c.display == Sorted) {
                st.rowView.sort = vorn::RowSortOrder{0, false};
                // Lines out of order, the long one and the last among them.
                st.rowView.lines = {17001, 30001};
                for (std::uint32_t i = 1; i < 500; ++i) {
                    st.rowView.lines.push_back(i * 7919 % 30002);
                }
            }
            const vorn::SearchMatcher matcher(c.word, st.StrReturnMark, st.IntStrToCsvIndex,
                                              c.options);
            const std::int64_t rows = vorn::RowSource(st).rowCount();
            const std::int64_t start = c.start < 0 ? rows - 1 : c.start;
            auto listed = listSearch(st, start, c.lastCol, c.forward, matcher);
            const Found expected = runToEnd(*listed);
            EXPECT_EQ(expected.row >= 0, c.found);

            auto gate = std::make_shared<vorn::StoreGate>();
            WorkerRows worker(vorn::RowSource(st), st, gate);
            auto search = vorn::workerRowSearch(worker, start, c.lastCol, c.forward, matcher,
                                                {st.IntStrToCsvIndex, st.StrReturnMark, 96});
            Found got;
            std::thread([&] { got = runToEnd(*search); }).join();
            EXPECT_EQ(got, expected) << "row " << got.row << " expected " << expected.row;
        }
    }
}

// The rows read on a worker are the list's, heads and whole lines; lines whose bytes
// changed on disk are unreadable as the list finds them; a shut gate ends every read.
TEST(WorkerRows, ReadsTheListsRowsUntilTheGateIsShut) {
    vorntest::TempHome home;
    vorn::ViewerState st;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += "line" + std::to_string(i) + ",セル\r\n";
    }
    st.StrLoadFileName =
        home.write("g.csv", vorntest::encodedText(vorn::fromUtf8(bytes), "windows-932"))
            .u16string();
    ASSERT_EQ(vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, vorn::CharCode::ShiftJis))
                  .outcome,
              vorn::LoadReport::Outcome::Loaded);
    st.BoolLoadAll = true;
    auto gate = std::make_shared<vorn::StoreGate>();
    WorkerRows rows(vorn::RowSource(st), st, gate);
    ASSERT_EQ(rows.rowCount(), 5000);
    std::u16string line;
    EXPECT_EQ(rows.line(4321, line), WorkerRows::Got::Read);
    EXPECT_EQ(line, u"line4321,セル");
    EXPECT_EQ(rows.line(4321, line, 6), WorkerRows::Got::Read);
    EXPECT_EQ(line, u"line43");
    EXPECT_EQ(rows.lineNumber(4321), 4322);

    // The same length, other bytes: the hashes of the units read tell.
    std::string changed = vorntest::encodedText(vorn::fromUtf8(bytes), "windows-932");
    changed.replace(changed.size() - 40, 8, "XXXXXXXX");
    std::ofstream(std::filesystem::path(st.StrLoadFileName), std::ios::binary) << changed;
    WorkerRows after(vorn::RowSource(st), st,
                     gate);  // the block in hand was read as indexed: it would serve
    EXPECT_EQ(after.line(4999, line), WorkerRows::Got::Unreadable);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(after.line(0, line), WorkerRows::Got::Read);
    EXPECT_EQ(line, u"line0,セル");

    gate->shut();
    EXPECT_EQ(rows.line(1, line), WorkerRows::Got::Shut);
    std::size_t n = 1;
    EXPECT_EQ(rows.lineBytes(1, n), nullptr);
    EXPECT_EQ(rows.lineNumber(1), 0);
}

}  // namespace
