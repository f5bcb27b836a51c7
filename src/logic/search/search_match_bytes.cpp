#include "logic/search/search_match_bytes.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "logic/loading/decoded_lines.h"
#include "logic/loading/line_decoder.h"
#include "logic/loading/line_store.h"

namespace vorn {

namespace {

using Bytes = std::string;

// Every byte group that decodes on its own to a BMP character, by character.
struct CodeForms {
    std::vector<std::vector<Bytes>> of = std::vector<std::vector<Bytes>>(65536);
    bool exact = false;  // every character of a decoded line comes from one such group
};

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
        return f;
    }
    auto made = LineDecoder::create(charCode);
    if (!made) {
        return f;
    }
    LineDecoder& d = *made.value();
    auto note = [&f](const std::u16string& out, const Bytes& b) {
        if (out.size() == 1) {
            f->of[out[0]].push_back(b);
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
    const SearchMatcher* plain = searched.plainPart();
    const CodeForms* forms = formsOf(charCode);
    if (!forms || !plain || plain->word().empty() || !searched.judgesLines()) {
        return;
    }
    const SearchMatcher& matcher = *plain;
    const std::u16string& word = matcher.word();
    const std::u16string mark = matcher.fold().fold(matcher.returnMark());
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
            usable_ = true;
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
    if (bestBytes < 2) {
        return;  // one byte picks nearly every line
    }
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
    shift_.fill(m);
    for (std::size_t k = 0; k + 1 < m; ++k) {
        for (int v = 0; v < 256; ++v) {
            if (classes_[k][static_cast<std::size_t>(v)]) {
                shift_[static_cast<std::size_t>(v)] = m - 1 - k;
            }
        }
    }
    usable_ = true;
}

bool ByteLineTest::mayMatch(const std::uint8_t* p, std::size_t n) const {
    if (!usable_) {
        return true;
    }
    if (lineFeeds_ && n > 0 && std::memchr(p, '\n', n) != nullptr) {
        return true;
    }
    if (never_) {
        return false;
    }
    const std::size_t m = classes_.size();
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

RowSkip byteRowSkip(const LineStore& lines, std::shared_ptr<const ByteLineTest> test) {
    constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    return [&lines, test = std::move(test), buffer](std::int64_t from, std::int64_t limit,
                                                    bool forward) -> std::int64_t {
        if (!test->usable() || !lines.inFile()) {
            return from;
        }
        const std::int64_t step = forward ? 1 : -1;
        std::int64_t r = from;
        while (r != limit) {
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
            buffer->resize(static_cast<std::size_t>(hi - lo));
            const std::uint64_t got = lines.readBytes(lo, hi - lo, buffer->data());
            for (; r != last + step; r += step) {
                const auto s = lines.lineBytes(static_cast<std::size_t>(r));
                if (s.end > lo + got || test->mayMatch(buffer->data() + (s.begin - lo),
                                                       static_cast<std::size_t>(s.end - s.begin))) {
                    return r;  // a short read is left to the decoding test as well
                }
            }
        }
        return limit;
    };
}

}  // namespace vorn
