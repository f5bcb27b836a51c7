/*
 * Finds which cells of a row hold a highlight word, in one pass over each cell's text. The
 * constructor turns the word list into a trie with failure links, highLightMatcher keeps the built
 * matcher in the state under a hash of the list, and findRowMarks runs matches on a row's fields
 * and sets a bit for each hit. A matcher is not changed once built, so holders of the shared
 * pointer can go on using theirs after the state has got another.
 */
#include "logic/search/highlight_marks.h"

#include <algorithm>
#include <deque>

#include "logic/common/ascii_case.h"
#include "logic/table/page_builder.h"

namespace vorn {

HighLightMatcher::HighLightMatcher(const StringList& words) : symbols_(256, 0) {
    std::vector<std::u16string> folded;
    for (const auto& w : words) {
        if (!w.empty()) {
            folded.push_back(upperAsciiOnly(w));
        }
    }
    if (folded.empty()) {
        nodes_.resize(1);
        return;
    }
    empty_ = false;
    std::sort(folded.begin(), folded.end());
    folded.erase(std::unique(folded.begin(), folded.end()), folded.end());

    // Symbols in the order of their units, so children sorted by unit are sorted by symbol.
    // Folded words hold no a-z, so at most 65510 symbols: they fit 16 bits beside 0.
    std::vector<char16_t> used;
    for (const auto& w : folded) {
        used.insert(used.end(), w.begin(), w.end());
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // Offset 0 doubles as "no page yet", since the shared zero page must stay unwritten; the first
    // page placed starts at 256.
    auto place = [this](char16_t c, std::uint16_t symbol) {
        std::uint32_t& page = pageOf_[c >> 8];
        if (page == 0) {
            page = static_cast<std::uint32_t>(symbols_.size());
            symbols_.resize(symbols_.size() + 256, 0);
        }
        symbols_[page + (c & 0xFF)] = symbol;
    };
    std::uint16_t symbols = 0;
    for (char16_t c : used) {
        place(c, ++symbols);
    }
    // A lower-case letter shares the symbol of its capital, so matches reads the field unfolded:
    // for the word "Ab", A and a are both 1, B and b both 2.
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        if (const std::uint16_t s = symbolOf(upperAscii(c))) {
            place(c, s);
        }
    }

    // Breadth first: node i at depth d stands for the prefix of length d shared by the
    // sorted words [lo, hi). Its children are appended together, in unit order.
    struct Span {
        std::uint32_t lo, hi, depth;
    };
    std::deque<Span> pending{{0, static_cast<std::uint32_t>(folded.size()), 0}};
    nodes_.emplace_back();
    // nodes_ grows while it is walked, and each child pushed comes with one Span, so the front of
    // pending is the span of node n. Nodes are reached by index since push_back may move them.
    for (std::size_t n = 0; n < nodes_.size(); ++n) {
        const Span sp = pending.front();
        pending.pop_front();
        std::uint32_t i = sp.lo;
        if (folded[i].size() == sp.depth) {
            nodes_[n].out = true;  // unique words: at most one ends here, and it sorts first
            ++i;
        }
        nodes_[n].firstChild = static_cast<std::uint32_t>(nodes_.size());
        while (i < sp.hi) {
            const char16_t c = folded[i][sp.depth];
            std::uint32_t j = i + 1;
            while (j < sp.hi && folded[j][sp.depth] == c) {
                ++j;
            }
            Node child;
            child.symbol = symbolOf(c);
            nodes_.push_back(child);
            pending.push_back({i, j, sp.depth + 1});
            i = j;
        }
        nodes_[n].childCount = static_cast<std::uint32_t>(nodes_.size()) - nodes_[n].firstChild;
    }
    std::vector<std::u16string>().swap(folded);

    // 0 here means stay at the root, while child says -1 for no move; the test c > 0 below covers
    // both.
    rootNext_.assign(static_cast<std::size_t>(symbols) + 1, 0);
    for (std::uint32_t k = 0; k < nodes_[0].childCount; ++k) {
        const std::uint32_t c = nodes_[0].firstChild + k;
        rootNext_[nodes_[c].symbol] = static_cast<std::int32_t>(c);
    }
    // Failure links in node order, which is breadth first; a node is a hit when any
    // suffix of it is a word.
    for (std::size_t n = 0; n < nodes_.size(); ++n) {
        const Node parent = nodes_[n];
        for (std::uint32_t k = 0; k < parent.childCount; ++k) {
            const std::uint32_t to = parent.firstChild + k;
            const std::uint16_t s = nodes_[to].symbol;
            std::int32_t target = 0;
            // Children of the root keep target 0: looked up in rootNext_ they would find
            // themselves and become their own failure link.
            if (n != 0) {
                std::int32_t f = parent.fail;
                while (true) {
                    const std::int32_t c = f == 0 ? rootNext_[s] : child(f, s);
                    if (c > 0) {
                        target = c;
                        break;
                    }
                    if (f == 0) {
                        break;
                    }
                    f = nodes_[static_cast<std::size_t>(f)].fail;
                }
            }
            nodes_[to].fail = target;
            // The target is shallower, so its out is already final. With the words ABC and B, node
            // AB fails to B and becomes a hit itself.
            nodes_[to].out = nodes_[to].out || nodes_[static_cast<std::size_t>(target)].out;
        }
    }
}

std::int32_t HighLightMatcher::child(std::int32_t node, std::uint16_t symbol) const {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    const Node* first = nodes_.data() + n.firstChild;
    const Node* last = first + n.childCount;
    const Node* e = std::lower_bound(first, last, symbol,
                                     [](const Node& a, std::uint16_t s) { return a.symbol < s; });
    return (e != last && e->symbol == symbol) ? static_cast<std::int32_t>(e - nodes_.data()) : -1;
}

const HighLightMatcher& highLightMatcher(HighLightWords& state) {
    // FNV-1a over the units with a separator per word: cheap beside the automaton.
    std::uint64_t key = 1469598103934665603ULL;
    auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 1099511628211ULL; };
    for (const auto& w : state.StrListHighLight) {
        for (char16_t c : w) {
            mix(c);
        }
        // 0x10000 is no char16_t value, so the one word AB and the two words A and B feed
        // different sequences to the hash.
        mix(0x10000);
    }
    mix(state.StrListHighLight.size());
    if (!state.highLightMatcherCache || state.highLightMatcherKey != key) {
        state.highLightMatcherCache =
            std::make_shared<const HighLightMatcher>(state.StrListHighLight);
        state.highLightMatcherKey = key;
    }
    return *state.highLightMatcherCache;
}

bool HighLightMatcher::matches(std::u16string_view field) const {
    if (empty_) {
        return false;
    }
    std::int32_t node = 0;
    for (char16_t c : field) {
        const std::uint16_t s = symbolOf(c);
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
            // The same unit is tried again from a shorter suffix. For the word AAB in the field
            // AAAB, the third A falls from AA to A, moves on to AA, and B then completes the word.
            node = nodes_[static_cast<std::size_t>(node)].fail;
        }
        if (nodes_[static_cast<std::size_t>(node)].out) {
            return true;
        }
    }
    return false;
}

RowMarks findRowMarks(const HighLightMatcher& matcher, const FieldList& fields) {
    RowMarks marks;
    if (matcher.empty()) {
        return marks;
    }
    // A bit beyond the bitset's size would make set throw, so further fields are left unmarked.
    const std::size_t shown = std::min<std::size_t>(fields.size(), kFieldColumnsMax);
    for (std::size_t j = 0; j < shown; ++j) {
        if (matcher.matches(fields[j])) {
            marks.set(j);
        }
    }
    return marks;
}

// With row -1 no slot fits a list row, so of finds the marks anew and takes the matcher from the
// state again; old marks may stay, as they are overwritten before they are read.
void PaintedMarks::clear() {
    matcher_.reset();
    for (auto& s : slots_) {
        s.row = -1;
    }
}

}  // namespace vorn
