#pragma once
// The codes a load decides. Their numbers are the ones settings, the key map and the
// probe's output store: never renumber them.

namespace vorn {

// A value outside the named ones can arrive from outside; each user says how it
// treats one.
enum class LineEnding : int {
    CrLf = 0,
    Cr = 1,
    Lf = 2,
    None = 3,
};

}  // namespace vorn
