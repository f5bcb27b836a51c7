/*
 * Colours the cells of the list by the highlight words and answers the menu items that choose the
 * mode, the words and the colour. The checks of the menu items are themselves the mode: a click
 * sets them and repaints, and paint() reads them for each cell. paint() gets the matches of a row
 * through marksOf(), which keeps them in marks_, so marksChanged() has to run when the words
 * change. read() fills the words from the file named in the settings, and write() puts back the
 * file name alone.
 */
#include "ui/search/HighLightCommands.h"
#include "ui/longwork/LongWork.h"

#include <QAction>
#include <QFileInfo>
#include <QFont>
#include <QTableView>

#include "logic/common/utf.h"
#include "logic/search/highlight_marks.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/string_list_file.h"
#include "logic/table/page_builder.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/search/TFormHiLite.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/ListLook.h"

namespace vornui {

namespace {

// The folder part of a path, with its trailing delimiter, and the name after it.
QString folderPart(const QString& path) {
    // With no slash lastIndexOf gives -1, so this is empty and namePart() is the whole path;
    // "a/b.txt" gives "a/" and "b.txt".
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}
QString namePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

HighLightCommands::HighLightCommands(MainWindowView& form, vorn::HighLightWords& words)
    : QObject(form.widget()), form_(form), words_(words) {}

void HighLightCommands::read(const vorn::IniReader& ini) {
    vorn::HighLightWords& st = words_;
    st.StrHighLightFileName = ini.read(vorn::keys::CsvListHighLight::FileName);
    // An empty name, or a file that gives no list, leaves the words as they were.
    if (!st.StrHighLightFileName.empty()) {
        if (auto words = vorn::readStringListFile(std::filesystem::path(st.StrHighLightFileName))) {
            st.StrListHighLight = std::move(*words);
        }
    }
}

void HighLightCommands::write(vorn::IniBatch& batch) const {
    batch.update(vorn::keys::CsvListHighLight::FileName, words_.StrHighLightFileName);
}

void HighLightCommands::chooseMode(MenuId item) {
    // Sets each item of the choice, so the check of the earlier mode goes off with the same click.
    for (MenuId id : choiceItems(Choice::HighLight)) {
        form_.menuItem(id)->setChecked(id == item);
    }
    form_.list()->viewport()->update();
}

void HighLightCommands::MenuCsvListHiLightNoneClick() {
    chooseMode(MenuId::CsvListHiLightNone);
}

void HighLightCommands::MenuCsvListHiLightRowClick() {
    chooseMode(MenuId::CsvListHiLightRow);
}

void HighLightCommands::MenuCsvListHiLightColClick() {
    chooseMode(MenuId::CsvListHiLightCol);
}

void HighLightCommands::marksChanged() {
    marks_.clear();
}

const vorn::RowMarks& HighLightCommands::marksOf(int row) const {
    const CsvTableModel* model = form_.listModel();
    // The fields go in as a callable, so the row is read from the model only when marks_ calls for
    // it.
    return marks_.of(row, words_,
                     [&]() -> const vorn::FieldList& { return model->rowFields(row); });
}

// An empty QVariant leaves the cell its usual look; that is the answer when neither the row nor
// the column mode is checked.
QVariant HighLightCommands::paint(int row, int column, int role) const {
    if (form_.menuItem(MenuId::CsvListHiLightRow)->isChecked()) {
        if (role != Qt::ForegroundRole) {
            return {};
        }
        // One marked field colours the whole row, column 0 included.
        return marksOf(row).any() ? form_.listLook().ColorDialog2Color
                                  : form_.listLook().FontDialog1Color;
    }
    // Column 0 holds no field, so field n stands in column n + 1: column 3 tests mark 2.
    if (form_.menuItem(MenuId::CsvListHiLightCol)->isChecked() && column > 0) {
        const bool marked = marksOf(row).test(static_cast<std::size_t>(column - 1));
        if (role == Qt::ForegroundRole) {
            return marked ? QColor(Qt::red) : QColor(Qt::blue);
        }
        // A role other than the foreground is answered with a font, so callers ask for these two
        // only. It starts from the list's font, so just the weight differs.
        QFont f = form_.list()->font();
        f.setBold(marked);
        return f;
    }
    return {};
}

void HighLightCommands::MenuCsvListHiligtFileClick() {
    if (form_.longWork().refuses()) {
        return;
    }
    vorn::HighLightWords& st = words_;
    const QString current = qs(st.StrHighLightFileName);
    const auto chosen =
        dialogs().openFileName(form_.widget(), folderPart(current), namePart(current),
                               QStringLiteral("Text(*.csv;*.txt)|*.csv;*.txt|All(*.*)|*.*"));
    if (!chosen) {
        return;
    }
    // The name is kept even if no file can be read there; the words then stay those read before.
    st.StrHighLightFileName = u16(*chosen);
    if (QFileInfo(*chosen).isFile()) {
        if (auto words = vorn::readStringListFile(vorn::namePath(st.StrHighLightFileName))) {
            st.StrListHighLight = std::move(*words);
        }
    }
    // Goes before the repaint, which would otherwise draw the matches of the old words.
    marksChanged();
    form_.list()->viewport()->update();
}

void HighLightCommands::MenuCsvListFontColorHilightRowClick() {
    // The marks stay, since they do not depend on the colour; a cancelled dialog changes nothing.
    if (const auto c = dialogs().chooseColour(form_.widget(), form_.listLook().ColorDialog2Color)) {
        form_.listLook().ColorDialog2Color = *c;
        form_.list()->viewport()->update();
    }
}

void HighLightCommands::MenuCsvListFontColorHilightColClick() {
    dialogs().showMessage(form_.widget(),
                          QStringLiteral("通常表示は青色、強調表示は赤色(太字)に固定です"));
}

void HighLightCommands::MenuCsvListHiligtFileShowClick() {
    {
        // The inner block destroys the viewer before the list takes the focus.
        TFormHiLite viewer(words_.StrListHighLight, form_.widget());
        viewer.exec();
    }
    form_.list()->setFocus();
}

}  // namespace vornui
