/*
 * Keeps a set of options as bits and runs the folder dialog, carrying its start values in and its
 * result out.
 */
#include "ui/controls/TplBrowseFolderEx.h"

#include "ui/common/Dialogs.h"

namespace vornui {

TplBrowseOps::TplBrowseOps(std::initializer_list<TplBrowseOp> ops) {
    for (TplBrowseOp op : ops) {
        // Options numbered 0 and 2 give 1 | 4 = 5.
        bits_ |= 1u << static_cast<unsigned>(op);
    }
}

bool TplBrowseOps::contains(TplBrowseOp op) const {
    return (bits_ >> static_cast<unsigned>(op)) & 1u;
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
        // Without a choice, the directory and position from before stay.
        return false;
    }
    directory_ = choice->directory;
    // The next Execute() asks for the place where this one ended.
    Left = choice->position.x();
    Top = choice->position.y();
    return true;
}

}  // namespace vornui
