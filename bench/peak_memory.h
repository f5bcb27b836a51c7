#pragma once
// Memory of the benchmark process, in MiB (0 where unknown). The viewer reads the
// file instead of mapping it, so this is the program's own memory.

#include <fstream>
#include <string>

// A "kB" line of /proc/self/status.
inline double statusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    }
    return 0;
}

// Peak resident memory so far.
inline double peakMiB() {
    return statusMiB("VmHWM:");
}

// Anonymous memory resident now.
inline double anonMiB() {
    return statusMiB("RssAnon:");
}
