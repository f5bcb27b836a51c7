#pragma once
// A private side-file folder (VORNCSV_HOME) for one test, removed afterwards.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorntest {

class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // Writes a file into the folder and gives its path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;

  private:
    std::filesystem::path dir_;
    std::string oldHome_;
    bool hadHome_ = false;
};

std::string bytesOf(std::initializer_list<int> values);
// The bytes of a UTF-16 little-endian file with byte-order mark.
std::string utf16File(std::u16string_view text);

}  // namespace vorntest
