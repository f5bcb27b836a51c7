/*
 * Creates a randomly named folder and points VORNCSV_HOME at it for the object's lifetime, then
 * restores the variable and deletes the folder. The environment belongs to the whole process, so
 * nested objects must end in reverse order.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace vorntest {
namespace fs = std::filesystem;

TempHome::TempHome() {
    std::random_device rd;
    dir_ =
        fs::temp_directory_path() / ("vorncsv-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    if (const char* h = std::getenv("VORNCSV_HOME")) {
        // Remembered separately because a variable set to nothing differs from one not set.
        hadHome_ = true;
        oldHome_ = h;
    }
    setenv("VORNCSV_HOME", dir_.c_str(), 1);
}

TempHome::~TempHome() {
    if (hadHome_) {
        setenv("VORNCSV_HOME", oldHome_.c_str(), 1);
    } else {
        unsetenv("VORNCSV_HOME");
    }
    std::error_code ec;
    // A test may have taken rights off the folder, which would block the removal. The error code
    // keeps the destructor from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

fs::path TempHome::write(const std::string& name, std::string_view bytes) const {
    const fs::path p = dir_ / name;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string TempHome::read(const std::string& name) const {
    std::ifstream f(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string bytesOf(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

std::string utf16File(std::u16string_view text) {
    std::string out("\xFF\xFE", 2);
    for (char16_t u : text) {
        // Low byte first: 0x30C7 is written as C7 30.
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

}  // namespace vorntest
