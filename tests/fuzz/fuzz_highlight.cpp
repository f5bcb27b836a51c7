// The highlight word file: the first two bytes give the file's length (little-endian),
// the file follows, the rest is a field to look in. The one-pass matcher must agree
// with looking for each word alone.

#include <algorithm>

#include "fuzz_support.h"
#include "logic/common/ascii_case.h"
#include "logic/search/highlight_marks.h"
#include "logic/settings/string_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t fileSize = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    const auto* end = data + size;
    const auto* cut = data + 2 + fileSize;
    const auto path =
        vornfuzz::home().write("VornCsv-HiLite.txt", vornfuzz::bytes(data + 2, fileSize));
    const auto words = vorn::readStringListFile(path);
    if (!words) {
        vornfuzz::fail("a readable word file was not read");
    }
    // Bytes of the field widen to units; high bytes land among the kana so that
    // words decoded from Shift_JIS or UTF-8 can be met too.
    std::u16string field;
    for (const auto* p = cut; p < end; ++p) {
        field.push_back(*p < 0x80 ? char16_t(*p) : char16_t(0x3000 + *p));
    }
    const vorn::HighLightMatcher matcher(*words);
    const bool any = std::any_of(words->begin(), words->end(), [&](const std::u16string& w) {
        return vorn::containsIgnoreAsciiCase(field, w);
    });
    if (matcher.matches(field) != any) {
        vornfuzz::fail("the matcher and the word-by-word search disagree");
    }
    if (matcher.empty() != std::none_of(words->begin(), words->end(),
                                        [](const std::u16string& w) { return !w.empty(); })) {
        vornfuzz::fail("the matcher is empty although a word is not, or the reverse");
    }
    return 0;
}
