// A program for the launcher to start: writes its current folder and its arguments,
// each ended by a zero byte, to argv.bin in that folder, whole or not at all.

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        return 1;
    }
    std::string out = cwd;
    out.push_back('\0');
    for (int i = 1; i < argc; ++i) {
        out += argv[i];
        out.push_back('\0');
    }
    std::FILE* f = std::fopen("argv.tmp", "wb");
    if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() ||
        std::fclose(f) != 0) {
        return 1;
    }
    return std::rename("argv.tmp", "argv.bin") == 0 ? 0 : 1;
}
