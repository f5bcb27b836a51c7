// The limit of one pass over a file, for the benchmarks to stand beside: lines counted
// with memchr over large pread blocks into one reused buffer, on T threads (each a
// stripe of the file).
//
//     scan FILE [THREADS]
#include <cstdio>
#include <cstdlib>

#include "scan_pass.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan FILE [THREADS]\n");
        return 2;
    }
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::max(1, std::atoi(argv[2]))) : 1;
    const auto lines = vornbench::scanFile(argv[1], threads);
    if (!lines) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(*lines));
    return 0;
}
