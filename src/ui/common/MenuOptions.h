#pragma once
// The menu's check items that the settings file keeps: set from the start's snapshot,
// written back at the end, and for some written at each click.

#include <optional>
#include <vector>

#include "ui/common/MenuItems.h"

namespace vorn {
class IniBatch;
class IniReader;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class MenuOptions {
  public:
    explicit MenuOptions(MainWindowView& view) : view_(view) {}

    void read(const vorn::IniReader& ini);
    // Only what changed since the start; the items of one choice go together, so that
    // a choice another viewer made is never left half overwritten.
    void write(vorn::IniBatch& batch) const;
    // Writes the item's key at once (the close keys are kept at each click).
    void store(MenuId item, bool nowChecked) const;
    // Checks `item` in its choice for this run only (a character code the command line
    // names): while it stays checked, the end of the run writes the choice as it was.
    void chooseForThisRun(MenuId item);

  private:
    MainWindowView& view_;
    std::optional<MenuId> thisRun_;
    std::vector<bool> before_;  // the choice's checks before it, in the group's order
};

}  // namespace vornui
