/*
 * Ties check items of the menu to boolean keys of the settings file through one table, which
 * reading, writing and storing all walk. The table is split into groups because write decides per
 * group: one changed item makes the whole choice be written. read and store treat each item by
 * itself. An item missing from the table is neither restored nor saved.
 */
#include "core/MenuOptions.h"

#include <QAction>
#include <vector>

#include "common/MainWindowView.h"
#include "common/QtText.h"
#include "common/SideFileTrouble.h"
#include "settings/ini_file.h"
#include "settings/settings_schema.h"

namespace vornui {

namespace {

namespace k = vorn::keys;

// Holds only pointers, so the keys must live as long as the table, which is static.
struct Option {
    const char16_t* item;
    const vorn::BoolKey* key;
};

// Each group is one choice of the menu, or a single item.
const std::vector<std::vector<Option>>& groups() {
    // Built at the first call and kept. Items that exclude each other must share a group, or write
    // would save just a part of the choice. In the MenuRead group the key index equals the item's
    // place, from 0 to 10.
    static const std::vector<std::vector<Option>> all = {
        {{u"MenuSameAsOlviView", &k::CsvList::SameAsOlviView}},
        {{u"MenuCsvListHiLightNone", &k::CsvListHighLight::None},
         {u"MenuCsvListHiLightRow", &k::CsvListHighLight::Row},
         {u"MenuCsvListHiLightCol", &k::CsvListHighLight::Col}},
        {{u"MenuReadAuto", &k::CsvList::ReadCharCode[0]},
         {u"MenuReadSJIS", &k::CsvList::ReadCharCode[1]},
         {u"MenuReadJIS", &k::CsvList::ReadCharCode[2]},
         {u"MenuReadEUCJP", &k::CsvList::ReadCharCode[3]},
         {u"MenuReadUTF7", &k::CsvList::ReadCharCode[4]},
         {u"MenuReadUTF8Bom", &k::CsvList::ReadCharCode[5]},
         {u"MenuReadUTF8", &k::CsvList::ReadCharCode[6]},
         {u"MenuReadUTF16BomBe", &k::CsvList::ReadCharCode[7]},
         {u"MenuReadUTF16Be", &k::CsvList::ReadCharCode[8]},
         {u"MenuReadUTF16BomLe", &k::CsvList::ReadCharCode[9]},
         {u"MenuReadUTF16Le", &k::CsvList::ReadCharCode[10]}},
        {{u"MenuCloseESCkey", &k::CsvList::CloseESCkey}},
        {{u"MenuCloseENTERkey", &k::CsvList::CloseENTERkey}},
        {{u"MenuCloseQkey", &k::CsvList::CloseQkey}},
        {{u"MenuCloseXkey", &k::CsvList::CloseXkey}},
        {{u"MenuSendTopToFiler", &k::CsvList::TopToFiler}},
        {{u"MenuCloseWithFiler", &k::CsvList::CloseWithFiler}},
        {{u"MenuShowFileNameOnly", &k::CsvList::ShowFileNameOnly},
         {u"MenuShowFileNameFull", &k::CsvList::ShowFileNameFull}},
        {{u"MenuCsvListRetMarkRet", &k::CsvList::RetMarkRet},
         {u"MenuCsvListRetMarkLf", &k::CsvList::RetMarkLf},
         {u"MenuCsvListRetMarkNone", &k::CsvList::RetMarkNone}},
        {{u"MenuStatusBarTopVisible", &k::StatusBar::PositionTop}},
        {{u"MenuStatusBarBottomVisible", &k::StatusBar::PositionBottom}},
    };
    return all;
}

}  // namespace

void MenuOptions::read(const vorn::IniReader& ini) {
    for (const auto& group : groups()) {
        for (const Option& o : group)
            view_.menuItem(qs(o.item))->setChecked(ini.read(*o.key));
    }
}

void MenuOptions::write(vorn::IniBatch& batch) const {
    for (const auto& group : groups()) {
        // Two passes are needed, since the last item may be the one that changed. Going from Row
        // to Col changes two keys of the highlight group, yet None is set along with them.
        std::vector<bool> on;
        bool changed = false;
        for (const Option& o : group) {
            on.push_back(view_.menuItem(qs(o.item))->isChecked());
            // The batch is asked only until the first change is found, but the check state is
            // collected for every item, because the second loop needs on[i] for the whole group.
            changed = changed || batch.changed(*o.key, on.back());
        }
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (changed)
                batch.set(*group[i].key, on[i]);
            else
                batch.update(*group[i].key, on[i]);
        }
    }
}

// Writes the given value, not the item's current check state, and only that item's key, even in a
// group of several. A name not in the table writes nothing.
void MenuOptions::store(const QString& item, bool nowChecked) const {
    for (const auto& group : groups()) {
        for (const Option& o : group) {
            if (qs(o.item) == item) {
                reportSideFile(view_.widget(),
                               vorn::IniFile(vorn::settingsFilePath()).write(*o.key, nowChecked));
                return;
            }
        }
    }
}

}  // namespace vornui
