/*
 * Searches the list's cells for the word kept in the settings file and moves the selection to the
 * hit. The search dialog's callback and the two menu commands all end in search(), which starts
 * from the selected row and IntSearchCol. A hit updates both, so the next call goes on from there,
 * while a click in the list resets only the column.
 */
#include "table/SearchCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include "app/TFormMain.h"
#include "common/Dialogs.h"
#include "common/QtText.h"
#include "settings/ini_file.h"
#include "settings/settings_schema.h"
#include "table/CsvTableModel.h"
#include "table/PagingCommands.h"
#include "table/TFormFind.h"
#include "table/page_builder.h"
#include "table/search_match.h"

namespace vornui {

SearchCommands::SearchCommands(TFormMain& form)
    : QObject(&form), form_(form), startDialog_(std::make_unique<TFormFind>(nullptr)) {}

// Defined here because the unique_ptr needs the complete TFormFind to delete it.
SearchCommands::~SearchCommands() = default;

void SearchCommands::MenuCsvListSearchWordClick() {
    {
        TFormFind dlg([this](bool forward) { search(forward); }, &form_);
        // Set only while exec() runs, so that messages from search() get the dialog as parent; it
        // must be cleared before dlg is destroyed.
        shown_ = &dlg;
        dlg.exec();
        shown_ = nullptr;
    }
    form_.ListView1->setFocus();
    const vorn::IniFile ini(vorn::settingsFilePath());
    form_.state().StrSearchValue = ini.read(vorn::keys::Options::SearchWord);
}

void SearchCommands::MenuCsvListSearchNextClick() {
    search(true);
}

void SearchCommands::MenuCsvListSearchPrevClick() {
    search(false);
}

void SearchCommands::ListView1Click() {
    form_.state().IntSearchCol = -1;
}

void SearchCommands::search(bool forward) {
    if (form_.listBusy()) {
        return;
    }
    auto& st = form_.state();
    const vorn::IniFile ini(vorn::settingsFilePath());
    // Read anew on each search, so a new word has to be in the settings file before search() is
    // called.
    st.StrSearchValue = ini.read(vorn::keys::Options::SearchWord);
    QWidget* parent = shown_ ? static_cast<QWidget*>(shown_) : &form_;
    if (st.StrSearchValue.empty()) {
        dialogs().showMessage(parent, qs(vorn::kNoSearchWordText));
        return;
    }
    CsvTableModel* model = form_.listModel();
    const QModelIndexList selected = form_.ListView1->selectionModel()->selectedRows();
    vorn::SearchHit hit;
    // The scan needs a starting row: with nothing selected, searchCells is not called. With
    // several rows selected, only the first in the list counts.
    if (!selected.isEmpty()) {
        const vorn::SearchMatcher matcher(st.StrSearchValue, model->returnMark());
        hit = vorn::searchCells(
            model->rowCount(), selected.first().row(), st.IntSearchCol, forward, matcher,
            [model](std::int64_t r, vorn::FieldList& cells) { model->rowCells(r, cells); },
            [model](std::int64_t r, std::u16string& line) { model->rowLine(r, line); });
    }
    // A miss returns before the search position is touched, so the next search starts from the
    // same place.
    if (hit.row < 0) {
        form_.Edit1->setText(qs(vorn::kNoSearchHitText));
        dialogs().showMessage(parent, qs(vorn::kSearchNotFoundText) + qs(st.StrSearchValue));
        return;
    }
    st.IntSearchRow = static_cast<int>(hit.row);
    // A hit can name several columns; the last one becomes the position for the next search.
    st.IntSearchCol = hit.columns.back();
    form_.Edit1->setText(
        qs(vorn::searchHitText(u16(model->cellText(st.IntSearchRow, 0)), hit.columns)));
    // Selecting the row is part of the search state, since the next search takes its row from the
    // selection and not from IntSearchRow.
    form_.paging()->centreOnRow(st.IntSearchRow);
}

}  // namespace vornui
