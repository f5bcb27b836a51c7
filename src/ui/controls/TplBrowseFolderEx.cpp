#include "controls/TplBrowseFolderEx.h"

#include <array>

#include "common/Dialogs.h"

namespace vornui {

namespace {

// BIF_* in the order of TplBrowseOp.
constexpr std::array<std::uint32_t, 16> kBrowseFlags = {
    0x1,   0x2,   0x4,   0x8,    0x10,   0x20,   0x40,   0x50,
    0x80,  0x100, 0x200, 0x400,  0x1000, 0x2000, 0x4000, 0x8000};

}  // namespace

TplBrowseOps::TplBrowseOps(std::initializer_list<TplBrowseOp> ops) {
    for (TplBrowseOp op : ops) {
        bits_ |= 1u << static_cast<unsigned>(op);
    }
}

bool TplBrowseOps::contains(TplBrowseOp op) const {
    return (bits_ >> static_cast<unsigned>(op)) & 1u;
}

std::uint32_t TplBrowseOps::browseFlags() const {
    std::uint32_t flags = 0;
    for (unsigned i = 0; i < kBrowseFlags.size(); ++i) {
        if ((bits_ >> i) & 1u) {
            flags |= kBrowseFlags[i];
        }
    }
    return flags;
}

bool TplBrowseFolderEx::Execute() {
    FolderRequest request;
    request.title = Title;
    request.rootDir = RootDir;
    request.initDir = InitDir;
    request.position = QPoint(Left, Top);
    request.onlyFileSystemDirs = Options.contains(TplBrowseOp::bifReturnOnlyFSDirs);
    const auto choice = dialogs().chooseFolder(owner_, request);
    if (!choice) {
        return false;
    }
    directory_ = choice->directory;
    Left = choice->position.x();
    Top = choice->position.y();
    return true;
}

}  // namespace vornui
