#pragma once
// A folder browser component: set its properties, call Execute, read Directory.
// The browser itself is the common folder dialog of common/Dialogs.h.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <initializer_list>

namespace vornui {

enum class TplBrowseOp {
    bifReturnOnlyFSDirs,
    bifDontGoBelowDomain,
    bifReturnFSAncestors,
    bifStatusText,
    bifEditBox,
    bifValidate,
    bifNewDialogStyle,
    bifUseNewUI,
    bifBrowseIncludeURLs,
    bifUAHint,
    bifNonNewFolderButton,
    bifNoTranslatetarGets,
    bifBrowseForComputer,
    bifBrowseForPrinter,
    bifBrowseIncludeFiles,
    bifShareable,
};

// A set of TplBrowseOp.
class TplBrowseOps {
  public:
    TplBrowseOps(std::initializer_list<TplBrowseOp> ops = {});
    bool contains(TplBrowseOp op) const;

  private:
    std::uint32_t bits_ = 0;
};

class TplBrowseFolderEx {
  public:
    explicit TplBrowseFolderEx(QWidget* owner) : owner_(owner) {}

    QString Title;
    TplBrowseOps Options{TplBrowseOp::bifReturnOnlyFSDirs};
    QString RootDir;         // top of the tree; empty: RootSpecialDir
    int RootSpecialDir = 0;  // 0: the desktop, which is the whole file system here
    QString InitDir;         // selected when the browser opens (when longer than 1)
    int Left = -1;           // both negative: centred on the screen
    int Top = -1;

    // The folder chosen by the last successful Execute.
    const QString& Directory() const { return directory_; }

    // True when a folder was chosen; then Directory holds it, and Left and Top where
    // the browser was last seen.
    bool Execute();

  private:
    QWidget* owner_;
    QString directory_;
};

}  // namespace vornui
