/*
 * Judges from the raw bytes of a line whether it can hold the word, so that lines without it need
 * no decoding. buildForms lists the byte groups that write each BMP character in a character code,
 * and formsOf keeps the lists. From them ByteLineTest makes an anchor, a run of byte classes taken
 * from the plain word, and for a pattern also sets of characters that a match needs. mayMatch asks
 * them in turn, and byteRowSkip applies it to blocks of the file. A wrong yes costs one decoding,
 * a wrong no would lose a hit, so doubtful cases answer yes.
 */
#include "logic/search/search_match_bytes.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "logic/loading/decoded_lines.h"
#include "logic/loading/line_decoder.h"
#include "logic/loading/line_store.h"

namespace vorn {

using Bytes = std::string;

// Every byte group that decodes on its own to a BMP character, by character.
struct CodeForms {
    // Indexed by UTF-16 unit. A character the code can write in two ways has two entries, one it
    // cannot write has none, and anchorOn takes an empty list as proof that no line holds the
    // character.
    std::vector<std::vector<Bytes>> of = std::vector<std::vector<Bytes>>(65536);
    bool exact = false;  // every character of a decoded line comes from one such group
    std::array<bool, 256> beyondBmp{};  // first bytes of groups that decode beyond the BMP
};

namespace {

std::u16string decodeAlone(LineDecoder& d, const Bytes& b) {
    std::u16string out;
    StringSink sink(out);
    d.decodeLine(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), sink);
    return out;
}

std::unique_ptr<CodeForms> buildForms(CharCode charCode) {
    auto f = std::make_unique<CodeForms>();
    if (charCode == CharCode::Utf8Bom || charCode == CharCode::Utf8) {
        // The decoder takes well-formed UTF-8 only: one form per character.
        for (std::uint32_t c = 0; c < 0x10000; ++c) {
            if (U16_IS_SURROGATE(c)) {
                continue;
            }
            char b[3];
            std::size_t n = 0;
            if (c < 0x80) {
                b[n++] = static_cast<char>(c);
            } else if (c < 0x800) {
                b[n++] = static_cast<char>(0xC0 | (c >> 6));
                b[n++] = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                b[n++] = static_cast<char>(0xE0 | (c >> 12));
                b[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                b[n++] = static_cast<char>(0x80 | (c & 0x3F));
            }
            f->of[c].emplace_back(b, n);
        }
        f->exact = true;
        for (int b = 0xF0; b <= 0xF4; ++b) {
            f->beyondBmp[static_cast<std::size_t>(b)] = true;
        }
        return f;
    }
    auto made = LineDecoder::create(charCode);
    if (!made) {
        return f;
    }
    LineDecoder& d = *made.value();
    // A result of one unit makes the bytes a form of that unit. Two bytes that are two characters,
    // such as 41 42, give two units and are not noted here; the pass over single bytes notes each
    // of them.
    auto note = [&f](const std::u16string& out, const Bytes& b) {
        if (out.size() == 1) {
            f->of[out[0]].push_back(b);
        }
        if (std::any_of(out.begin(), out.end(), [](char16_t u) { return U16_IS_SURROGATE(u); })) {
            f->beyondBmp[static_cast<std::uint8_t>(b[0])] = true;
        }
    };
    std::array<std::u16string, 256> single;
    for (int b = 0; b < 256; ++b) {
        const Bytes one{static_cast<char>(b)};
        single[static_cast<std::size_t>(b)] = decodeAlone(d, one);
        note(single[static_cast<std::size_t>(b)], one);
    }
    bool exact = true;
    for (int l = 0; l < 256; ++l) {
        for (int t = 0; t < 256; ++t) {
            const Bytes two{static_cast<char>(l), static_cast<char>(t)};
            const std::u16string out = decodeAlone(d, two);
            note(out, two);
            // Two units that are not the two bytes read alone: one group gave two units.
            const std::u16string_view a = single[static_cast<std::size_t>(l)];
            const std::u16string_view b = single[static_cast<std::size_t>(t)];
            const std::u16string_view o = out;
            // 41 42 decodes to AB, which is A and B read alone, so it passes. Were one group to
            // give two units, the lists would lack it and anchorOn could rule out a line that
            // shows them; exact is then cleared and formsOf refuses the whole character code.
            if (o.size() > 1 && (o.size() != a.size() + b.size() || o.substr(0, a.size()) != a ||
                                 o.substr(a.size()) != b)) {
                exact = false;
            }
        }
    }
    if (charCode == CharCode::EucJp) {  // JIS X 0212 takes three bytes after 8F
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 256; ++y) {
                const Bytes three{static_cast<char>(0x8F), static_cast<char>(x),
                                  static_cast<char>(y)};
                note(decodeAlone(d, three), three);
            }
        }
    }
    f->exact = exact;
    return f;
}

// Outside UTF-8 the build decodes 65536 byte pairs, so it is done once per character code. The
// lock is held through it: a second thread waits for the result instead of building its own.
// Entries are not removed, so the pointer stays good after the lock is released.
const CodeForms* formsOf(CharCode charCode) {
    if (charCode != CharCode::ShiftJis && charCode != CharCode::EucJp &&
        charCode != CharCode::Utf8Bom && charCode != CharCode::Utf8) {
        return nullptr;
    }
    static std::mutex m;
    static std::map<CharCode, std::unique_ptr<CodeForms>> cache;
    const std::lock_guard<std::mutex> lock(m);
    auto& f = cache[charCode];
    if (!f) {
        f = buildForms(charCode);
    }
    return f->exact ? f.get() : nullptr;
}

constexpr std::size_t kLongestAnchor = 64;

}  // namespace

ByteLineTest::ByteLineTest(const SearchMatcher& searched, CharCode charCode) {
    const CodeForms* forms = formsOf(charCode);
    if (!forms) {
        return;
    }
    const SearchMatcher* plain = searched.plainPart();
    if (plain && !plain->word().empty() && searched.judgesLines()) {
        // A plain word needs an anchor of at least two bytes, a pattern makes do with one.
        // judgesLines is false where the uncut line cannot be compared with the word, as with a
        // quote in the comma-quoted mode, and its bytes tell no more.
        anchorOn(*plain, *forms, searched.options().regex ? 1 : 2);
    }
    if (searched.options().regex && searched.error().empty() && !searched.word().empty()) {
        constexpr std::size_t kMostSets = 4;
        // A character of the literal the anchor tests needs no set of its own.
        const std::u16string_view literal =
            anchor_ ? std::u16string_view(plain->word()) : std::u16string_view();
        // Leaving a part out, here or beyond the fourth set, lets more lines pass and not fewer,
        // since mayMatch wants every set found.
        for (const RegexPart& part : regexRequiredParts(searched.word())) {
            if (sets_.size() == kMostSets) {
                break;
            }
            const std::u16string& atom = part.text;
            // \. stands for the dot itself and is compared without its backslash; \d is a class,
            // so it keeps both units and is not taken for a character of the literal.
            const bool escaped = atom.size() == 2 && atom[0] == u'\\' &&
                                 !(atom[1] < 0x80 && std::isalnum(static_cast<int>(atom[1])));
            const std::u16string_view sign = std::u16string_view(atom).substr(escaped ? 1 : 0);
            if (sign.size() == 1 && literal.find(sign[0]) != std::u16string_view::npos) {
                continue;
            }
            if (auto set = charSetOf(part, searched, *forms, charCode)) {
                sets_.push_back(std::move(*set));
            }
        }
    }
    usable_ = anchor_ || never_ || !sets_.empty();
}

void ByteLineTest::anchorOn(const SearchMatcher& matcher, const CodeForms& f,
                            std::size_t leastBytes) {
    const CodeForms* forms = &f;
    const std::u16string& word = matcher.word();
    const std::u16string mark = matcher.fold().fold(matcher.returnMark());
    // A line feed shows as the mark. Where the mark is empty, the letters on both sides of it come
    // together in the cell; where it shares a character with the word, the mark may be part of a
    // hit. Either way the bytes need not show the word in one piece, so a line with a line feed is
    // passed.
    lineFeeds_ = mark.empty() || std::any_of(word.begin(), word.end(), [&mark](char16_t c) {
                     return mark.find(c) != std::u16string::npos;
                 });
    // The byte forms of each letter in every form that folds to it; uniform when they
    // share a length.
    std::vector<std::vector<Bytes>> alts;
    for (const char16_t c : word) {
        if (U16_IS_SURROGATE(c) || c == 0xFFFD) {
            return;  // a replaced byte can come from many groups
        }
        std::vector<Bytes> a;
        for (const std::u16string& units : matcher.fold().formsOf(c)) {
            // Every way of writing the units one after the other.
            std::vector<Bytes> ways{Bytes()};
            for (const char16_t u : units) {
                std::vector<Bytes> longer;
                for (const Bytes& w : ways) {
                    for (const Bytes& f : forms->of[u]) {
                        longer.push_back(w + f);
                    }
                }
                ways = std::move(longer);
            }
            a.insert(a.end(), ways.begin(), ways.end());
        }
        if (a.empty()) {
            never_ = true;  // no line without a line feed can show it
            return;
        }
        alts.push_back(std::move(a));
    }
    auto uniform = [](const std::vector<Bytes>& a) {
        return std::all_of(a.begin(), a.end(),
                           [&a](const Bytes& b) { return b.size() == a.front().size(); });
    };
    // The longest run of uniform letters, in bytes, is the anchor.
    std::size_t bestFrom = 0, bestTo = 0, bestBytes = 0;
    // A letter of mixed lengths ends a run, as the bytes after it have no fixed distance from the
    // start. With letter lengths 1, then 1 or 3, then 3 and 3, the runs are 1 and 6 bytes long,
    // and the anchor is the last two letters. Of equal runs the first is kept.
    for (std::size_t i = 0; i < alts.size();) {
        if (!uniform(alts[i])) {
            ++i;
            continue;
        }
        std::size_t j = i, bytes = 0;
        while (j < alts.size() && uniform(alts[j])) {
            bytes += alts[j].front().size();
            ++j;
        }
        if (bytes > bestBytes) {
            bestFrom = i, bestTo = j, bestBytes = bytes;
        }
        i = j;
    }
    if (bestBytes < leastBytes) {
        return;
    }
    // Cutting the run at 64 bytes keeps its beginning, which a hit must hold too. A class joins
    // the bytes that the alternatives have at one place: E3 81 and E2 82 together also admit E3
    // 82, so a find means no more than maybe.
    for (std::size_t i = bestFrom; i < bestTo && classes_.size() < kLongestAnchor; ++i) {
        const std::size_t len = alts[i].front().size();
        for (std::size_t k = 0; k < len && classes_.size() < kLongestAnchor; ++k) {
            std::array<bool, 256> cls{};
            for (const Bytes& b : alts[i]) {
                cls[static_cast<std::uint8_t>(b[k])] = true;
            }
            classes_.push_back(cls);
        }
    }
    const std::size_t m = classes_.size();
    // How far the anchor may move, by the line byte under its last place. For an anchor A, B, C
    // that is 2 for A, 1 for B and 3 for other bytes, C included. The loop goes upward, so a byte
    // that fits several places ends with the smallest move, and it leaves out the last place, so
    // no move is 0.
    shift_.fill(m);
    for (std::size_t k = 0; k + 1 < m; ++k) {
        for (int v = 0; v < 256; ++v) {
            if (classes_[k][static_cast<std::size_t>(v)]) {
                shift_[static_cast<std::size_t>(v)] = m - 1 - k;
            }
        }
    }
    if (classes_.size() == 1 && std::count(classes_[0].begin(), classes_[0].end(), true) == 1) {
        oneByte_ = static_cast<int>(std::find(classes_[0].begin(), classes_[0].end(), true) -
                                    classes_[0].begin());
    }
    anchor_ = true;
}

namespace {

bool bitAt(const std::array<std::uint64_t, 1024>& bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64)) & 1u;
}

// The lead and trail bytes the Shift_JIS decoder takes as one character.
const std::array<std::uint64_t, 1024>& sjisPairs() {
    static const std::array<std::uint64_t, 1024> pairs = [] {
        std::array<std::uint64_t, 1024> bits{};
        const Cp932Table* t = cp932Table();
        for (std::size_t at = 0; at < 65536; ++at) {
            const std::uint8_t b[2] = {static_cast<std::uint8_t>(at >> 8),
                                       static_cast<std::uint8_t>(at & 0xFF)};
            if (t->pairAt(b, 2) >= 0) {
                bits[at / 64] |= std::uint64_t{1} << (at % 64);
            }
        }
        return bits;
    }();
    return pairs;
}

// BMP characters whose full case folding is more than one character (ß, ﬀ, İ …): without
// case a pattern may match them as the letters they fold to, or them as those letters.
const std::vector<bool>& foldedToMany() {
    static const std::vector<bool> many = [] {
        std::vector<bool> m(65536);
        for (std::uint32_t c = 0; c < 0x10000; ++c) {
            if (U16_IS_SURROGATE(c)) {
                continue;
            }
            const UChar in = static_cast<UChar>(c);
            UChar out[8];
            UErrorCode err = U_ZERO_ERROR;
            const int32_t n = u_strFoldCase(out, 8, &in, 1, U_FOLD_CASE_DEFAULT, &err);
            m[c] = U_FAILURE(err) || n > 1;
        }
        return m;
    }();
    return many;
}

}  // namespace

// Gives the characters of which a hit must show at least one, or nullopt where the bytes cannot
// decide. A set too large costs decoding, a set too small would lose hits.
std::optional<ByteLineTest::CharSet> ByteLineTest::charSetOf(const RegexPart& part,
                                                             const SearchMatcher& searched,
                                                             const CodeForms& forms,
                                                             CharCode charCode) {
    const SearchOptions& o = searched.options();
    const CellRegex alone(part.text, o.matchCase);
    if (!alone.ok()) {
        return std::nullopt;
    }
    // The characters of a folded cell that the part may stand for, asked of ICU itself.
    std::vector<bool> in(65536);
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        in[u] = !U16_IS_SURROGATE(c) && alone.find(std::u16string_view(&c, 1));
    }
    if (in[0xFFFD]) {
        return std::nullopt;  // a replaced byte can come from many groups
    }
    // Without case a character folded to many may match as the letters it folds to:
    // it passes a line, and a part that stands for one is not judged.
    std::vector<bool> any(65536);
    if (!o.matchCase) {
        const std::vector<bool>& many = foldedToMany();
        for (std::uint32_t u = 0; u < 0x10000; ++u) {
            if (many[u]) {
                if (in[u]) {
                    return std::nullopt;
                }
                any[u] = true;
            }
        }
    }
    if (o.foldWidth) {
        for (std::uint32_t u = 0; u < 0x10000; ++u) {
            if (in[u] && joinsVoicedMark(static_cast<char16_t>(u))) {
                return std::nullopt;  // it may stand where the line holds a letter and a mark
            }
        }
    }
    CharSet set;
    set.least = part.least;
    set.utf8 = charCode == CharCode::Utf8 || charCode == CharCode::Utf8Bom;
    if (charCode == CharCode::ShiftJis) {
        set.sjisPairs = &sjisPairs();
        // Lead bytes are marked whether or not the set uses them, so that a walk steps over
        // two-byte characters whole. In 83 41, a single katakana, the trail byte 41 would
        // otherwise pass for the letter A.
        for (std::size_t b = 0; b < 256; ++b) {
            if (cp932Table()->lead[b]) {
                set.kind[b] |= CharSet::kLead;
            }
        }
    }
    // Of a longer group the first two bytes are kept. In UTF-8 E3 81 82 is stored as E3 81, which
    // fits the 64 characters from U+3040 to U+307F, so the set may say yes to a neighbour.
    // `passes` marks a form that lets the line through by itself, without counting toward least.
    auto add = [&set](const Bytes& b, bool passes) {
        const auto first = static_cast<std::uint8_t>(b[0]);
        if (b.size() == 1) {
            set.kind[first] |= CharSet::kAlone | (passes ? CharSet::kAnyAlone : 0);
        } else {
            set.kind[first] |= CharSet::kFirst | (passes ? CharSet::kAnyFirst : 0);
            const std::size_t two = std::size_t{first} << 8 | static_cast<std::uint8_t>(b[1]);
            set.pairs[two / 64] |= std::uint64_t{1} << (two % 64);
            if (passes) {
                set.anyPairs[two / 64] |= std::uint64_t{1} << (two % 64);
            }
        }
    };
    const TextFold& fold = searched.fold();
    std::u16string folded;
    // Goes over the characters as the line holds them, before folding: one whose folded form is in
    // the set brings its own byte forms along, since the walk over a line sees unfolded bytes.
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        if (U16_IS_SURROGATE(c)) {
            continue;
        }
        fold.foldInto(std::u16string_view(&c, 1), folded);
        if (folded.size() == 1 && (in[folded[0]] || any[folded[0]])) {
            for (const Bytes& b : forms.of[u]) {
                add(b, any[folded[0]]);
            }
        }
    }
    // A line feed shows as the return mark.
    const std::u16string mark = fold.fold(searched.returnMark());
    if (std::any_of(mark.begin(), mark.end(),
                    [&in](char16_t m) { return U16_IS_SURROGATE(m) || in[m]; })) {
        add(Bytes(1, '\n'), true);
    }
    for (int b = 0; b < 256; ++b) {
        // The trial above covers single BMP units, so whether the part matches a character beyond
        // them is not known; the first byte of such a group passes the line.
        if (forms.beyondBmp[static_cast<std::size_t>(b)]) {
            add(Bytes(1, static_cast<char>(b)), true);
        }
    }
    return set;
}

bool ByteLineTest::mayMatch(const std::uint8_t* p, std::size_t n) const {
    if (!usable_) {
        return true;
    }
    if ((anchor_ || never_) && !anchorMayMatch(p, n)) {
        return false;
    }
    return std::all_of(sets_.begin(), sets_.end(),
                       [p, n](const CharSet& s) { return s.foundIn(p, n); });
}

// Looks for one character of the set. Runs are counted for Shift_JIS and UTF-8, where runIn can
// tell where characters begin; for EUC-JP one character is enough to pass, which is a weaker test
// but loses no hit.
bool ByteLineTest::CharSet::foundIn(const std::uint8_t* p, std::size_t n) const {
    if (least > 1 && (sjisPairs || utf8)) {
        return runIn(p, n);
    }
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t k = kind[p[i]];
        if (k == 0) {
            ++i;
            continue;
        }
        if (i + 1 < n) {
            const std::size_t two = std::size_t{p[i]} << 8 | p[i + 1];
            if ((k & kLead) && bitAt(*sjisPairs, two)) {
                if ((k & kFirst) && bitAt(pairs, two)) {
                    return true;
                }
                i += 2;
                continue;
            }
            // Without the Shift_JIS pairs no character borders are followed. A pair that straddles
            // two EUC-JP characters can pass a line for nothing, but it cannot hide a real one.
            if ((k & kFirst) && !sjisPairs && bitAt(pairs, two)) {
                return true;
            }
        }
        if (k & kAlone) {
            return true;
        }
        ++i;
    }
    return false;
}

// Counts characters of the set that stand together, up to least. With least 3 and a set of digits,
// 12"3 passes, as the quote leaves run at 2, while 12,3 does not, as the comma sets it back to 0.
// The walk moves by whole characters, or a trail byte could be counted or break the run.
bool ByteLineTest::CharSet::runIn(const std::uint8_t* p, std::size_t n) const {
    // A quote may be dropped from around a field or stand for two, and a line feed shows
    // as the return mark, which may be empty: neither ends a run.
    int run = 0;
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = p[i];
        const std::uint8_t k = kind[b];
        if (k & kAnyAlone) {
            return true;
        }
        std::size_t len = 1;
        if (sjisPairs) {
            if ((k & kLead) && i + 1 < n && bitAt(*sjisPairs, std::size_t{b} << 8 | p[i + 1])) {
                len = 2;
            }
        } else if (b >= 0xC2 && b <= 0xF4) {
            // A lead byte and the continuation bytes it asks for; short of them each
            // byte is a replaced character.
            const std::size_t want = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            std::size_t got = 1;
            while (got < want && i + got < n && (p[i + got] & 0xC0) == 0x80) {
                ++got;
            }
            len = got == want ? want : 1;
        }
        bool form = false;
        if (len == 1) {
            form = k & kAlone;
        } else {
            const std::size_t two = std::size_t{b} << 8 | p[i + 1];
            if ((k & kAnyFirst) && bitAt(anyPairs, two)) {
                return true;
            }
            form = (k & kFirst) && bitAt(pairs, two);
        }
        if (form) {
            if (++run >= least) {
                return true;
            }
        } else if (b != '"' && b != '\n') {
            run = 0;
        }
        i += len;
    }
    return false;
}

bool ByteLineTest::anchorMayMatch(const std::uint8_t* p, std::size_t n) const {
    // Comes before the look at never_: a word without a byte form can still show through the
    // return mark.
    if (lineFeeds_ && n > 0 && std::memchr(p, '\n', n) != nullptr) {
        return true;
    }
    if (never_) {
        return false;
    }
    const std::size_t m = classes_.size();
    if (m == 1) {
        if (oneByte_ >= 0) {
            return n > 0 && std::memchr(p, oneByte_, n) != nullptr;
        }
        const std::array<bool, 256>& c = classes_[0];
        return std::any_of(p, p + n, [&c](std::uint8_t b) { return c[b]; });
    }
    // For an anchor A, B, C in XXABC the first look finds A under the last place, moves by 2 and
    // matches there. Character borders are not heeded: in Shift_JIS 83 41 42 holds the bytes of AB
    // though it shows a katakana before the B. Decoding settles that.
    for (std::size_t at = 0; at + m <= n; at += shift_[p[at + m - 1]]) {
        std::size_t k = m;
        while (k > 0 && classes_[k - 1][p[at + k - 1]]) {
            --k;
        }
        if (k == 0) {
            return true;
        }
    }
    return false;
}

// The function returned keeps a reference to `lines`, which must outlive it. Its copies share one
// block, so they must not run in two threads at once.
RowSkip byteRowSkip(const LineStore& lines, std::shared_ptr<const ByteLineTest> test) {
    constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
    // The block last read, kept: where many lines pass the test, each is asked for anew
    // from the line after it.
    struct Block {
        std::vector<std::uint8_t> bytes;
        std::uint64_t at = 0, got = 0;
    };
    auto block = std::make_shared<Block>();
    return [&lines, test = std::move(test), block](std::int64_t from, std::int64_t limit,
                                                   bool forward) -> std::int64_t {
        if (!test->usable() || !lines.inFile()) {
            return from;
        }
        const std::int64_t step = forward ? 1 : -1;
        std::int64_t r = from;
        auto held = [&block](const LineStore::ByteSpan& s) {
            return s.begin >= block->at && s.end <= block->at + block->got;
        };
        while (r != limit) {
            if (!held(lines.lineBytes(static_cast<std::size_t>(r)))) {
                // Lines r ... last (in the direction of the search) whose bytes fit a block.
                const auto first = lines.lineBytes(static_cast<std::size_t>(r));
                if (first.end - first.begin > kBlock) {
                    return r;
                }
                std::uint64_t lo = first.begin, hi = first.end;
                std::int64_t last = r;
                while (last + step != limit) {
                    const auto s = lines.lineBytes(static_cast<std::size_t>(last + step));
                    const std::uint64_t nlo = std::min(lo, s.begin), nhi = std::max(hi, s.end);
                    if (nhi - nlo > kBlock) {
                        break;
                    }
                    lo = nlo, hi = nhi, last += step;
                }
                block->bytes.resize(static_cast<std::size_t>(hi - lo));
                block->at = lo;
                block->got = lines.readBytes(lo, hi - lo, block->bytes.data());
                // Past this check line r is held, so the loop below judges at least one line and
                // the outer loop gets on. Later lines missing after a short read end that loop and
                // are read anew.
                if (!held(first)) {
                    return r;  // a short read is left to the decoding test
                }
            }
            for (; r != limit; r += step) {
                const auto s = lines.lineBytes(static_cast<std::size_t>(r));
                if (!held(s)) {
                    break;
                }
                if (test->mayMatch(block->bytes.data() + (s.begin - block->at),
                                   static_cast<std::size_t>(s.end - s.begin))) {
                    return r;
                }
            }
        }
        return limit;
    };
}

}  // namespace vorn
