#pragma once
// Peak resident memory of the benchmark process so far, in MiB (0 where unknown).
// The viewer reads the file instead of mapping it, so this is the program's own memory.

#include <fstream>
#include <string>

inline double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    }
    return 0;
}
