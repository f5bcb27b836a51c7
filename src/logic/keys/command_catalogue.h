#pragma once
// The one table of every main-window command that can carry a key. Menus, the key
// map file, the start-up check and the keyboard dialog all read it.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using StringList = std::vector<std::u16string>;

struct CommandCategory {
    std::u16string_view idPrefix;     // first two digits of every id of the category
    std::u16string_view name;         // category field of a key map line
    std::u16string_view menuCaption;  // top-level menu of the main window
};

struct CatalogueCommand {
    std::u16string_view id;  // four digits, unique
    std::u16string_view category;
    std::u16string_view menuItem;    // name of the main-window menu item
    std::u16string_view caption;     // as the menu is built; launcher items change it at start
    std::u16string_view olviFMKey;   // key text of the olviFM key set, empty for none
    std::u16string_view notepadKey;  // key text of the Notepad key set, empty for none
};

inline constexpr std::size_t kCatalogueSize = 76;
inline constexpr std::size_t kCategoryCount = 9;

// In catalogue (menu) order.
std::span<const CatalogueCommand> commandCatalogue();
std::span<const CommandCategory> commandCategories();

// nullptr when there is no such command.
const CatalogueCommand* findCommandById(std::u16string_view id);
const CatalogueCommand* findCommandByMenuItem(std::u16string_view menuItemName);
// The category whose prefix starts `id`; nullptr for none.
const CommandCategory* findCategoryOfId(std::u16string_view id);

// The key text of `command` in the set that `ExeType` selects: 0 the olviFM set,
// every other value the Notepad set.
std::u16string_view defaultKeyText(const CatalogueCommand& command, int ExeType);

// Gives the caption a menu item holds at the moment; an empty function stands for
// the captions of the table.
using CaptionLookup = std::function<std::u16string(std::u16string_view menuItemName)>;

// The catalogue lines "category\tcaption\tkeytext\tid" in catalogue order.
StringList InitKeyMap(int ExeType, const CaptionLookup& currentCaption);

}  // namespace vorn
