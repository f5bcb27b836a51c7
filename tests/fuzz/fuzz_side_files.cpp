// The one-entry-per-line side files (recent, history, search words, titles,
// rotation) and texts the user picks: any bytes, then a round trip of what was read.

#include "fuzz_support.h"
#include "logic/filer/title_patterns.h"
#include "logic/settings/string_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vorn::decodeTextFile({data, size});
    const auto path = vornfuzz::home().write("VornCsv-Recent.txt", vornfuzz::bytes(data, size));
    const auto entries = vorn::readStringListFile(path);
    if (!entries) {
        vornfuzz::fail("a readable side file was not read");
    }
    (void)vorn::readTitlePatterns(path);
    if (vorn::writeStringListFile(path, *entries)) {
        vornfuzz::fail("writing the entries back failed");
    }
    const auto again = vorn::readStringListFile(path);
    if (!again || *again != *entries) {
        vornfuzz::fail("entries written are not read back the same");
    }
    return 0;
}
