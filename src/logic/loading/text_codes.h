#pragma once
// The codes a load decides. Their numbers are the ones settings, the key map and the
// probe's output store: never renumber them.

namespace vorn {

// A value outside the named ones can arrive from outside; each user says how it
// treats one.
enum class CharCode : int {
    Detect = 0,  // a choice of the user only, never what a load found
    ShiftJis = 1,
    Jis = 2,
    EucJp = 3,
    Utf7 = 4,
    Utf8Bom = 5,
    Utf8 = 6,
    Utf16BeBom = 7,
    Utf16Be = 8,
    Utf16LeBom = 9,
    Utf16Le = 10,
};

inline constexpr bool isUtf16Code(CharCode c) {
    return c >= CharCode::Utf16BeBom && c <= CharCode::Utf16Le;
}
inline constexpr bool isBigEndianCode(CharCode c) {
    return c == CharCode::Utf16BeBom || c == CharCode::Utf16Be;
}
inline constexpr bool hasUtf16Mark(CharCode c) {
    return c == CharCode::Utf16BeBom || c == CharCode::Utf16LeBom;
}

enum class LineEnding : int {
    CrLf = 0,
    Cr = 1,
    Lf = 2,
    None = 3,
};

}  // namespace vorn
