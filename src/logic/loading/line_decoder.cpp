/*
 * Turns the bytes of one line into UTF-16 units, with one decoder class per family of character
 * codes. LineDecoder::create() picks the class and opens the ICU converter it needs, so failures
 * to open surface there as an Error and decodeLine() reports none. Each decodeLine() reserves
 * units with space(), writes them, commits the number really written and then ends the line. Code
 * page 932 is read from a table that ICU fills once and that its decoders share; UTF-16 does
 * without ICU, and UTF-8 calls on it only for ill-formed input. The remaining codes go through
 * icuAppend(), which resets the converter first, so no shift state outlives a run.
 */
#include "logic/loading/line_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "logic/common/utf.h"

namespace vorn {
namespace {

using Byte = std::uint8_t;
constexpr char16_t kReplacement = 0xFFFD;

// ICU substitutes U+001A (an invisible control) for unmappable bytes in some code
// pages; the user must see U+FFFD instead.
void toUReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                    UConverterCallbackReason reason, UErrorCode* err) {
    // Reasons up to UCNV_IRREGULAR mean bytes that gave no character; the later ones are notices
    // about the converter itself, with nothing to replace.
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close, clone
    }
    // ICU calls in with the failure still in `err`. It has to be cleared first, or the write below
    // does nothing and the conversion stops at the bad byte.
    const UChar r = kReplacement;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &r, 1, 0, err);
}

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterClose>;

// Opens a converter whose bad bytes come out as U+FFFD. `name` must not be null: ICU takes null as
// its default converter and would not fail.
Result<ConverterPtr> openConverter(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open(name, &err));
    // U_FAILURE lets warnings pass, such as an ambiguous alias, since these still come with a
    // usable converter.
    if (U_FAILURE(err) || !c) {
        return Error{u"文字コードの変換器を開けません: " + fromUtf8(name)};
    }
    ucnv_setToUCallBack(c.get(), toUReplacement, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) {
        return Error{u"文字コードの変換器を設定できません: " + fromUtf8(name)};
    }
    return c;
}

// Converts a whole run with ICU; the converter is reset first and flushed at the end.
void icuAppend(UConverter* c, const Byte* p, std::size_t n, TextSink& out) {
    ucnv_reset(c);
    const char* src = reinterpret_cast<const char*>(p);
    const char* srcEnd = src + n;
    // A first guess that is normally enough, as a byte seldom gives more than one unit; the loop
    // covers the rest.
    std::uint64_t room = n + 16;
    for (;;) {
        char16_t* dst = out.space(room);
        UChar* target = dst;
        UErrorCode err = U_ZERO_ERROR;
        // ICU moves `src` and `target` along, so after an overflow the next round goes on where
        // this one stopped. The flush flag makes a sequence cut off at the end count as an error,
        // and so as U+FFFD, instead of being held back for more input.
        ucnv_toUnicode(c, &target, target + room, &src, srcEnd, nullptr, true, &err);
        out.commit(static_cast<std::uint64_t>(target - dst));
        if (err != U_BUFFER_OVERFLOW_ERROR) {
            return;  // other errors are turned into U+FFFD by the callback
        }
        room *= 2;
    }
}

// The high bit of any byte survives the OR: 41 and 83 give C3, which is not below 80. An empty run
// counts as ASCII.
bool allAscii(const Byte* p, std::size_t n) {
    Byte acc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        acc |= p[i];
    }
    return acc < 0x80;
}

void widen(const Byte* p, std::size_t n, TextSink& out) {
    char16_t* dst = out.space(n);
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = p[i];
    }
    out.commit(n);
}

}  // namespace

// Fills the table on the first call; other threads calling meanwhile wait in call_once. A failure
// is final too: the lambda returns normally, so later calls get null without another try. The
// table is static, which lets decoders keep a bare pointer to it.
const Cp932Table* cp932Table() {
    static Cp932Table table;
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conv = openConverter(icuConverterName(932));
        if (!conv) {
            return;
        }
        UConverter* c = conv.value().get();
        // Decodes a few bytes from a fresh state and returns the number of units they gave. The
        // error code is not looked at because the callback has already made U+FFFD of bad bytes.
        auto decode = [c](const Byte* p, std::size_t n, UChar* out, int32_t cap) {
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(c);
            return ucnv_toUChars(c, out, cap, reinterpret_cast<const char*>(p),
                                 static_cast<int32_t>(n), &err);
        };
        table.pair.assign(256 * 256, 0);
        for (int b = 0; b < 256; ++b) {
            table.lead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            // ASCII is set without asking ICU, so these bytes stand for themselves whatever its
            // mapping says.
            if (b < 0x80) {
                table.single[b] = static_cast<char16_t>(b);
                continue;
            }
            UChar out[4];
            const Byte one = static_cast<Byte>(b);
            const int32_t len = decode(&one, 1, out, 4);
            // B1, for example, gives the single unit U+FF71. The entries of lead bytes are not
            // used, as alone() answers U+FFFD for them.
            table.single[b] = len == 1 ? out[0] : kReplacement;
        }
        for (int l = 0; l < 256; ++l) {
            if (!table.lead[l]) {
                continue;
            }
            // The trail runs over all 256 values, so ICU decides which pairs exist. 83 41 gives
            // U+30A2, stored at 131 * 256 + 65 = 33601; 83 0A gives two units and leaves 0.
            for (int t = 0; t < 256; ++t) {
                const Byte two[2] = {static_cast<Byte>(l), static_cast<Byte>(t)};
                UChar out[4];
                const int32_t len = decode(two, 2, out, 4);
                // One unit: the pair was read as one character (U+FFFD when unassigned).
                // Two: the trail was not a trail byte and stands on its own.
                table.pair[l * 256 + t] = len == 1 ? out[0] : 0;
            }
        }
        // Set last, so a table that was not filled to the end is never handed out.
        ok = true;
    });
    return ok ? &table : nullptr;
}

namespace {

class Cp932Decoder final : public LineDecoder {
  public:
    explicit Cp932Decoder(const Cp932Table* t) : t_(t) {}
    void decodeLine(const Byte* p, std::size_t n, TextSink& out) override {
        // A byte or a pair gives exactly one unit, so `n` units are enough.
        char16_t* dst = out.space(n);
        char16_t* d = dst;
        std::size_t i = 0;
        while (i < n) {
            // Eight ASCII bytes at a time: the common case in CSV (digits, commas).
            while (i + 8 <= n) {
                std::uint64_t w;
                // memcpy because p + i need not be aligned for a 64-bit read. The mask tests the
                // top bit of each byte, so byte order does not matter.
                std::memcpy(&w, p + i, 8);
                if (w & 0x8080808080808080ULL)
                    break;
                for (int k = 0; k < 8; ++k)
                    d[k] = p[i + k];
                d += 8;
                i += 8;
            }
            // The loop above may have used up the line, and pairAt() reads p[0] without checking
            // the length.
            if (i >= n)
                break;
            const int at = t_->pairAt(p + i, n - i);
            if (at >= 0) {
                *d++ = t_->pair[static_cast<std::size_t>(at)];
                i += 2;
            } else {
                *d++ = t_->alone(p[i]);
                // A lead without a valid trail uses up one byte only, so 83 2C becomes U+FFFD and
                // a comma, and the comma is still there to separate fields.
                ++i;
            }
        }
        out.commit(static_cast<std::uint64_t>(d - dst));
        out.endLine();
    }

  private:
    const Cp932Table* t_;
};

// EUC-JP and ISO-2022-JP: plain ASCII lines are copied, the rest goes through ICU.
class IcuDecoder final : public LineDecoder {
  public:
    IcuDecoder(ConverterPtr c, bool escapesMatter) : c_(std::move(c)), escapes_(escapesMatter) {}
    void decodeLine(const Byte* p, std::size_t n, TextSink& out) override {
        // Copying is right because every line starts in the ASCII state: without an escape or
        // shift nothing could have left it.
        if (plain(p, n)) {
            widen(p, n, out);
        } else {
            icuAppend(c_.get(), p, n, out);
        }
        out.endLine();
    }

  private:
    // True when each byte is its own character. For JIS the ASCII test is not enough, as its kanji
    // are bytes below 80 too: after the escape 1B 24 42, the bytes 24 22 are U+3042 and not two
    // ASCII signs.
    bool plain(const Byte* p, std::size_t n) const {
        if (!allAscii(p, n)) {
            return false;
        }
        if (!escapes_) {
            return true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] == 0x1B || p[i] == 0x0E || p[i] == 0x0F) {
                return false;
            }
        }
        return true;
    }
    // Holds conversion state that decodeLine() changes, so one decoder must not be used by two
    // threads at once.
    ConverterPtr c_;
    bool escapes_;
};

// UTF-7: ICU decodes the base64 runs; outside them every byte below 80 is itself
// (ICU rejects controls, backslash and tilde, which Windows lets through).
class Utf7Decoder final : public LineDecoder {
  public:
    explicit Utf7Decoder(ConverterPtr c) : c_(std::move(c)) {}
    void decodeLine(const Byte* p, std::size_t n, TextSink& out) override {
        std::size_t i = 0;
        while (i < n) {
            const Byte b = p[i];
            if (b == '+') {
                std::size_t j = i + 1;
                // A plus sign inside the run is a base64 digit and starts no new run.
                while (j < n && isBase64(p[j])) {
                    ++j;
                }
                // The closing minus belongs to the run and goes to ICU with it. "+MEI-" is passed
                // as five bytes and gives U+3042; "+-" gives a plain plus sign.
                if (j < n && p[j] == '-') {
                    ++j;
                }
                icuAppend(c_.get(), p + i, j - i, out);
                i = j;
            } else {
                *out.space(1) = b < 0x80 ? char16_t{b} : kReplacement;
                out.commit(1);
                ++i;
            }
        }
        out.endLine();
    }

  private:
    static bool isBase64(Byte b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
               b == '+' || b == '/';
    }
    ConverterPtr c_;
};

// UTF-8: well-formed text is decoded here; from the first ill-formed sequence on,
// ICU finishes the line so that U+FFFD follows its maximal-subpart rule.
class Utf8Decoder final : public LineDecoder {
  public:
    explicit Utf8Decoder(ConverterPtr c) : c_(std::move(c)) {}
    void decodeLine(const Byte* p, std::size_t n, TextSink& out) override {
        // Units never outnumber bytes: sequences of one to three bytes give one unit, those of
        // four give two.
        char16_t* dst = out.space(n);
        char16_t* d = dst;
        std::size_t i = 0;
        while (i < n) {
            const Byte b = p[i];
            if (b < 0x80) {
                *d++ = b;
                ++i;
                continue;
            }
            const std::size_t len = sequenceLength(p + i, n - i);
            // `i` stays at the start of the bad sequence, which is a character boundary, so ICU
            // can take over from a reset state.
            if (len == 0) {
                break;
            }
            char32_t cp;
            if (len == 2) {
                cp = ((b & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            } else if (len == 3) {
                // E3 81 82 gives 3000 | 40 | 2 = U+3042.
                cp = ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
            } else {
                cp = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) |
                     (p[i + 3] & 0x3Fu);
            }
            // A surrogate pair: U+1F600 less 10000 is F600, whose upper ten bits give D83D and
            // lower ten DE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                *d++ = static_cast<char16_t>(0xD800 + (cp >> 10));
                *d++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            } else {
                *d++ = static_cast<char16_t>(cp);
            }
            i += len;
        }
        // Committed before icuAppend() reserves space of its own, so that the units keep their
        // order.
        out.commit(static_cast<std::uint64_t>(d - dst));
        if (i < n) {
            icuAppend(c_.get(), p + i, n - i, out);
        }
        out.endLine();
    }

  private:
    // Length of a well-formed multi-byte sequence at p, or 0.
    static std::size_t sequenceLength(const Byte* p, std::size_t avail) {
        const Byte b = p[0];
        auto cont = [](Byte x) { return (x & 0xC0) == 0x80; };
        // Starts at C2 because C0 and C1 could only begin overlong forms.
        if (b >= 0xC2 && b <= 0xDF) {
            return avail >= 2 && cont(p[1]) ? 2 : 0;
        }
        if (b >= 0xE0 && b <= 0xEF) {
            if (avail < 3 || !cont(p[1]) || !cont(p[2]))
                return 0;
            if (b == 0xE0 && p[1] < 0xA0)
                return 0;  // overlong
            if (b == 0xED && p[1] > 0x9F)
                return 0;  // surrogate
            return 3;
        }
        if (b >= 0xF0 && b <= 0xF4) {
            if (avail < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3]))
                return 0;
            if (b == 0xF0 && p[1] < 0x90)
                return 0;  // overlong
            if (b == 0xF4 && p[1] > 0x8F)
                return 0;  // beyond U+10FFFF
            return 4;
        }
        // A stray continuation byte, C0, C1, or F5 and above.
        return 0;
    }
    ConverterPtr c_;
};

// UTF-16: units are copied (little-endian) or byte-swapped (big-endian) as they are.
class Utf16Decoder final : public LineDecoder {
  public:
    explicit Utf16Decoder(bool bigEndian) : big_(bigEndian) {}
    void decodeLine(const Byte* p, std::size_t n, TextSink& out) override {
        // An odd last byte is dropped.
        const std::size_t units = n / 2;
        char16_t* dst = out.space(units);
        for (std::size_t k = 0; k < units; ++k) {
            const Byte a = p[2 * k];
            const Byte b = p[2 * k + 1];
            // The bytes 30 42 are U+3042 in big-endian order and U+4230 in little-endian order.
            dst[k] =
                big_ ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
        }
        out.commit(units);
        out.endLine();
    }

  private:
    bool big_;
};

}  // namespace

const char* icuConverterName(int codePage) {
    switch (codePage) {
        case 932:
            return "windows-932";
        case 50220:
            return "ISO_2022,locale=ja,version=0";
        // Code page 20932 follows the JIS mappings (A1C1 is U+301C), as ibm-954 does;
        // ICU's "EUC-JP" maps like code page 932 instead.
        case 20932:
            return "ibm-954_P101-2007";
        case 65000:
            return "UTF-7";
        case 65001:
            return "UTF-8";
        // Callers here must pass one of the pages above, since openConverter() cannot take null.
        default:
            return nullptr;
    }
}

Result<std::unique_ptr<LineDecoder>> LineDecoder::create(CharCode charCode) {
    auto withIcu = [](int codePage) { return openConverter(icuConverterName(codePage)); };
    switch (charCode) {
        case CharCode::Jis:
        case CharCode::EucJp: {
            auto c = withIcu(charCode == CharCode::Jis ? 50220 : 20932);
            if (!c)
                return c.error();
            return std::unique_ptr<LineDecoder>(
                std::make_unique<IcuDecoder>(std::move(c.value()), charCode == CharCode::Jis));
        }
        case CharCode::Utf7: {
            auto c = withIcu(65000);
            if (!c)
                return c.error();
            return std::unique_ptr<LineDecoder>(
                std::make_unique<Utf7Decoder>(std::move(c.value())));
        }
        // The mark makes no difference here: startOffsetFor() leaves it out when the lines are
        // cut.
        case CharCode::Utf8Bom:
        case CharCode::Utf8: {
            auto c = withIcu(65001);
            if (!c)
                return c.error();
            return std::unique_ptr<LineDecoder>(
                std::make_unique<Utf8Decoder>(std::move(c.value())));
        }
        case CharCode::Utf16BeBom:
        case CharCode::Utf16Be:
            return std::unique_ptr<LineDecoder>(std::make_unique<Utf16Decoder>(true));
        case CharCode::Utf16LeBom:
        case CharCode::Utf16Le:
            return std::unique_ptr<LineDecoder>(std::make_unique<Utf16Decoder>(false));
        default: {
            const Cp932Table* t = cp932Table();
            if (t == nullptr) {
                return Error{u"文字コードの変換器を開けません: windows-932"};
            }
            return std::unique_ptr<LineDecoder>(std::make_unique<Cp932Decoder>(t));
        }
    }
}

}  // namespace vorn
