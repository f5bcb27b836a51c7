#include "app/HugePages.h"

#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace vornui {

void restartWithHugePages(char** argv) {
#if defined(__linux__)
    constexpr const char* kTunable = "glibc.malloc.hugetlb=1";
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (current != nullptr && std::strstr(current, "glibc.malloc.hugetlb") != nullptr) {
        return;  // set already (by us, or by the user on purpose)
    }
    std::string value = kTunable;
    if (current != nullptr && *current != '\0') {
        value = std::string(current) + ":" + kTunable;
    }
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) {
        return;
    }
    execv("/proc/self/exe", argv);
    // Could not restart: go on with ordinary pages.
#else
    (void)argv;
#endif
}

}  // namespace vornui
