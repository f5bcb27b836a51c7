/*
 * Carries check marks between the menu and the settings file. Menu rows that have a setting are
 * sorted once into groups, and reading, writing and the choice for one run walk them in the same
 * order. That order matters: marks remembered before a one-run choice are matched to items by
 * position alone.
 */
#include "ui/common/MenuOptions.h"

#include <QAction>
#include <algorithm>
#include <iterator>
#include <vector>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/MenuItems.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/SideFileTrouble.h"

namespace vornui {

namespace {

namespace k = vorn::keys;

// The order the settings file has always had these keys in when it lacked them.
constexpr const vorn::BoolKey* kFileOrder[] = {
    &k::CsvList::SameAsOlviView,   &k::CsvListHighLight::None, &k::CsvList::ReadAuto,
    &k::CsvList::CloseESCkey,      &k::CsvList::CloseENTERkey, &k::CsvList::CloseQkey,
    &k::CsvList::CloseXkey,        &k::CsvList::TopToFiler,    &k::CsvList::CloseWithFiler,
    &k::CsvList::ShowFileNameOnly, &k::CsvList::RetMarkRet,    &k::StatusBar::PositionTop,
    &k::StatusBar::PositionBottom};

// Keys are compared by address. One that is not listed gets 13, the list's length, and so sorts
// behind the listed ones.
std::size_t filePlace(const vorn::BoolKey* key) {
    return static_cast<std::size_t>(std::find(std::begin(kFileOrder), std::end(kFileOrder), key) -
                                    std::begin(kFileOrder));
}

// Each group is one choice of the menu (its items by character code where they have
// one), or a single item.
const std::vector<std::vector<const MenuRow*>>& groups() {
    static const std::vector<std::vector<const MenuRow*>> all = [] {
        std::vector<std::vector<const MenuRow*>> out;
        for (const MenuRow& row : menuRows()) {
            if (row.setting == nullptr)
                continue;
            // Rows of one choice join only when they follow each other among the rows with a
            // setting; a row without a choice starts its own group.
            if (row.choice == Choice::None || out.empty() ||
                out.back().front()->choice != row.choice)
                out.emplace_back();
            out.back().push_back(&row);
        }
        for (auto& group : out) {
            std::stable_sort(group.begin(), group.end(),
                             [](const MenuRow* a, const MenuRow* b) { return a->code < b->code; });
        }
        // Has to follow the sort by code, as a group's place is that of its first item.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return filePlace(a.front()->setting) < filePlace(b.front()->setting);
        });
        return out;
    }();
    return all;
}

}  // namespace

void MenuOptions::read(const vorn::IniReader& ini) {
    for (const auto& group : groups()) {
        for (const MenuRow* o : group)
            view_.menuItem(o->id)->setChecked(ini.read(*o->setting));
    }
}

void MenuOptions::write(vorn::IniBatch& batch) const {
    for (const auto& group : groups()) {
        std::vector<bool> on;
        for (const MenuRow* o : group)
            on.push_back(view_.menuItem(o->id)->isChecked());
        // Once the user picks another item of the choice, this one is no longer checked and the
        // marks on the menu are written instead.
        if (thisRun_ && view_.menuItem(*thisRun_)->isChecked() &&
            std::ranges::any_of(group, [&](const MenuRow* o) { return o->id == *thisRun_; })) {
            on = before_;
        }
        bool changed = false;
        for (std::size_t i = 0; i < group.size(); ++i)
            changed = changed || batch.changed(*group[i]->setting, on[i]);
        // One changed item makes the whole group be set: when the check moves from the first of
        // three items to the second, the third is set to false as well.
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (changed)
                batch.set(*group[i]->setting, on[i]);
            else
                batch.update(*group[i]->setting, on[i]);
        }
    }
}

// Call it after read(), which would set the marks again from the file. An item in no group changes
// nothing.
void MenuOptions::chooseForThisRun(MenuId item) {
    for (const auto& group : groups()) {
        if (std::ranges::none_of(group, [&](const MenuRow* o) { return o->id == item; }))
            continue;
        before_.clear();
        for (const MenuRow* o : group) {
            before_.push_back(view_.menuItem(o->id)->isChecked());
            view_.menuItem(o->id)->setChecked(o->id == item);
        }
        thisRun_ = item;
    }
}

void MenuOptions::store(MenuId item, bool nowChecked) const {
    const vorn::BoolKey* key = menuRow(item).setting;
    Q_ASSERT(key != nullptr);
    if (key != nullptr) {
        reportSideFile(view_.widget(), settingsWrites().now(*key, nowChecked));
    }
}

}  // namespace vornui
