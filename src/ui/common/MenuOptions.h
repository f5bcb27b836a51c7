#pragma once
// The menu's check items that the settings file keeps: set from the start's snapshot,
// written back at the end, and for some written at each click.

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

  private:
    MainWindowView& view_;
};

}  // namespace vornui
