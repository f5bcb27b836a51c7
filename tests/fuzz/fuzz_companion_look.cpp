// The file manager's settings file olviFM.ini, which the viewer only reads.

#include "fuzz_support.h"
#include "logic/filer/companion_look.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vorn::companionColour(vornfuzz::units(data, size));
    const auto path = vornfuzz::home().write("olviFM.ini", vornfuzz::bytes(data, size));
    const vorn::CompanionLook look = vorn::readCompanionLook(path);
    if (look.error && look.backColour) {
        vornfuzz::fail("a colour after a failed one was applied");
    }
    return 0;
}
