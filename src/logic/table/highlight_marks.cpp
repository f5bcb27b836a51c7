/*
 * Finds the cells whose text holds a word of a list, and answers lookups of the marks made for
 * them. The matcher turns words into paths of symbols in a trie, flattens it and adds failure
 * links, after which one pass over a field tells whether a word occurs in it. recordHighLightMarks
 * puts hits into two parallel arrays of the viewer state, the row number in one and the field
 * index in the other. The arrays have to be cleared before a new set is recorded, and rows
 * recorded in ascending order, because the lookups search the row array as sorted data.
 */
#include "table/highlight_marks.h"

#include <algorithm>
#include <deque>
#include <map>

#include "common/ascii_case.h"
#include "table/page_builder.h"

namespace vorn {

HighLightMatcher::HighLightMatcher(const StringList& words) : symbolOf_(65536, 0) {
    // A trie with sorted child maps first, then flattened.
    std::vector<std::map<std::uint16_t, std::int32_t>> trie(1);
    std::vector<bool> out(1, false);
    std::uint16_t symbols = 0;
    for (const auto& w : words) {
        if (w.empty()) {
            continue;
        }
        empty_ = false;
        std::int32_t node = 0;
        for (char16_t raw : w) {
            // Words are folded before symbols are given out, so "Ab" and "AB" share one trie path.
            // Symbols start at 1, which leaves 0 for characters found in no word.
            const char16_t c = upperAscii(raw);
            if (symbolOf_[c] == 0) {
                symbolOf_[c] = ++symbols;
            }
            const std::uint16_t s = symbolOf_[c];
            auto it = trie[static_cast<std::size_t>(node)].find(s);
            if (it == trie[static_cast<std::size_t>(node)].end()) {
                // Growing the trie can move its maps, so the parent is reached by index again
                // below.
                trie.emplace_back();
                out.push_back(false);
                const auto next = static_cast<std::int32_t>(trie.size() - 1);
                trie[static_cast<std::size_t>(node)][s] = next;
                node = next;
            } else {
                node = it->second;
            }
        }
        out[static_cast<std::size_t>(node)] = true;
    }
    // Up to here only the upper-case forms of these letters can have symbols; the copy lets
    // matches() look up a raw character without folding it.
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        symbolOf_[c] = symbolOf_[upperAscii(c)];
    }
    nodes_.resize(trie.size());
    for (std::size_t n = 0; n < trie.size(); ++n) {
        nodes_[n].firstEdge = static_cast<std::uint32_t>(edges_.size());
        nodes_[n].edgeCount = static_cast<std::uint32_t>(trie[n].size());
        nodes_[n].out = out[n];
        // The map gives its symbols in ascending order, which the binary search in child() depends
        // on.
        for (const auto& [s, to] : trie[n]) {
            edges_.push_back({s, to});
        }
    }
    // Here 0 means no move, where child() says -1; no edge leads back to the root, so the c > 0
    // test below covers both.
    rootNext_.assign(static_cast<std::size_t>(symbols) + 1, 0);
    for (const auto& [s, to] : trie[0]) {
        rootNext_[s] = to;
    }
    // Failure links breadth first; a node is a hit when any suffix of it is a word.
    std::deque<std::int32_t> queue;
    for (const auto& [s, to] : trie[0]) {
        nodes_[static_cast<std::size_t>(to)].fail = 0;
        queue.push_back(to);
    }
    while (!queue.empty()) {
        const std::int32_t n = queue.front();
        queue.pop_front();
        for (const auto& [s, to] : trie[static_cast<std::size_t>(n)]) {
            std::int32_t f = nodes_[static_cast<std::size_t>(n)].fail;
            std::int32_t target = 0;
            while (true) {
                const std::int32_t c = f == 0 ? rootNext_[s] : child(f, s);
                if (c > 0 && c != to) {
                    target = c;
                    break;
                }
                if (f == 0) {
                    break;
                }
                f = nodes_[static_cast<std::size_t>(f)].fail;
            }
            auto& t = nodes_[static_cast<std::size_t>(to)];
            t.fail = target;
            // The target lies nearer the root than this node, so its own flag is already final.
            // With the words ABCD and BC, node ABC links to BC and becomes a hit, so "abcx"
            // matches though ABCD is never completed.
            t.out = t.out || nodes_[static_cast<std::size_t>(target)].out;
            queue.push_back(to);
        }
    }
}

std::int32_t HighLightMatcher::child(std::int32_t node, std::uint16_t symbol) const {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    const Edge* first = edges_.data() + n.firstEdge;
    const Edge* last = first + n.edgeCount;
    const Edge* e = std::lower_bound(first, last, symbol,
                                     [](const Edge& a, std::uint16_t s) { return a.symbol < s; });
    return (e != last && e->symbol == symbol) ? e->to : -1;
}

bool HighLightMatcher::matches(std::u16string_view field) const {
    if (empty_) {
        return false;
    }
    std::int32_t node = 0;
    for (char16_t c : field) {
        const std::uint16_t s = symbolOf_[c];
        // A character found in no word cannot lie inside a match, so the search starts over at the
        // root.
        if (s == 0) {
            node = 0;
            continue;
        }
        while (true) {
            if (node == 0) {
                node = rootNext_[s];
                break;
            }
            const std::int32_t next = child(node, s);
            if (next >= 0) {
                node = next;
                break;
            }
            // Each link leads to a shorter prefix, so the loop ends at the root at the latest.
            // With the words ABD and BC and the field "abc", C has no move from AB; the link leads
            // to B, and from there C reaches BC.
            node = nodes_[static_cast<std::size_t>(node)].fail;
        }
        if (nodes_[static_cast<std::size_t>(node)].out) {
            return true;
        }
    }
    return false;
}

void clearHighLightMarks(ViewerState& state) {
    std::fill(state.ArrayListHighLightRow.begin(), state.ArrayListHighLightRow.end(), -1);
    std::fill(state.ArrayListHighLightCol.begin(), state.ArrayListHighLightCol.end(), -1);
}

void recordHighLightMarks(ViewerState& state, const HighLightMatcher& matcher, int rowNumber,
                          const FieldList& fields, std::int64_t& count) {
    if (matcher.empty()) {
        return;
    }
    // Fields past the first kFieldColumns are neither marked nor counted.
    const std::size_t shown = std::min<std::size_t>(fields.size(), kFieldColumns);
    for (std::size_t j = 0; j < shown; ++j) {
        if (!matcher.matches(fields[j])) {
            continue;
        }
        // The slot at kHighLightSlots - 1 is not written, so it keeps the -1 of a cleared array,
        // while count goes on rising.
        if (count < kHighLightSlots - 1) {
            state.ArrayListHighLightRow[static_cast<std::size_t>(count)] = rowNumber;
            state.ArrayListHighLightCol[static_cast<std::size_t>(count)] = static_cast<int>(j);
        }
        ++count;
    }
}

int highLightMarkCount(const ViewerState& state) {
    const auto& rows = state.ArrayListHighLightRow;
    return static_cast<int>(std::find(rows.begin(), rows.end(), -1) - rows.begin());
}

namespace {

// Looks at the first markCount slots only, since the -1 tail would break the ascending order. Rows
// 3, 3, 7 give slots [0, 2) for row 3 and an empty range for row 5.
std::pair<const int*, const int*> rowRange(const ViewerState& state, int markCount, int rowNumber) {
    const int* first = state.ArrayListHighLightRow.data();
    return std::equal_range(first, first + markCount, rowNumber);
}

}  // namespace

bool rowHasMark(const ViewerState& state, int markCount, int rowNumber) {
    const auto [lo, hi] = rowRange(state, markCount, rowNumber);
    return lo != hi;
}

bool cellHasMark(const ViewerState& state, int markCount, int rowNumber, int field) {
    const auto [lo, hi] = rowRange(state, markCount, rowNumber);
    const int* base = state.ArrayListHighLightRow.data();
    for (const int* p = lo; p != hi; ++p) {
        if (state.ArrayListHighLightCol[static_cast<std::size_t>(p - base)] == field) {
            return true;
        }
    }
    return false;
}

}  // namespace vorn
