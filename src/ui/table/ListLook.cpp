/*
 * Carries the list's font and colours between the settings, the fields that hold the chosen
 * values, and the table widget. Reading fills those fields and then applies them to the list;
 * writing takes the values from the fields, not from the widget. The highlight colour is only
 * loaded and stored here. The width of the line-number column is worked out separately, from the
 * font set on the list and the model's largest caption.
 */
#include "ui/table/ListLook.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "ui/common/QtText.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

ListLook::ListLook(QTableView& list, const CsvTableModel& model) : list_(list), model_(model) {}

// The font is built from its name first, since the size is set on that object. Applying waits
// until all values are in, as both apply steps use the font colour.
void ListLook::read(const vorn::IniReader& ini) {
    namespace k = vorn::keys;
    FontDialog1Font = QFont(qs(ini.read(k::CsvListColor::FontName)));
    FontDialog1Font.setPointSize(ini.read(k::CsvListColor::FontSize));
    FontDialog1Color = toQColor(ini.read(k::CsvListColor::FontColor));
    ColorDialog1Color = toQColor(ini.read(k::CsvListColor::BackColor));
    ColorDialog2Color = toQColor(ini.read(k::CsvListColorHighLight::Color));
    applyListFont();
    applyListColours();
}

void ListLook::write(vorn::IniBatch& batch) const {
    namespace k = vorn::keys;
    const std::u16string fontName = u16(FontDialog1Font.family());
    const int fontSize = FontDialog1Font.pointSize();
    const vorn::Colour fontColour = fromQColor(FontDialog1Color);
    // Name, size and colour are one choice in the font dialog.
    const bool fontChanged = batch.changed(k::CsvListColor::FontName, fontName) ||
                             batch.changed(k::CsvListColor::FontSize, fontSize) ||
                             batch.changed(k::CsvListColor::FontColor, fontColour);
    // If only the size changed, name and colour still go through set along with it. The two
    // colours further down stand alone and are updated one by one.
    if (fontChanged) {
        batch.set(k::CsvListColor::FontName, fontName);
        batch.set(k::CsvListColor::FontSize, fontSize);
        batch.set(k::CsvListColor::FontColor, fontColour);
    } else {
        batch.update(k::CsvListColor::FontName, fontName);
        batch.update(k::CsvListColor::FontSize, fontSize);
        batch.update(k::CsvListColor::FontColor, fontColour);
    }
    batch.update(k::CsvListColor::BackColor, fromQColor(ColorDialog1Color));
    batch.update(k::CsvListColorHighLight::Color, fromQColor(ColorDialog2Color));
}

void ListLook::setListFont(const QFont& font) {
    list_.setFont(font);
    // Six pixels are added to the font's height: 16 gives rows of 22. The same value is the
    // minimum, so a row cannot be made lower than its text needs.
    const int rowHeight = QFontMetrics(font).height() + 6;
    list_.verticalHeader()->setDefaultSectionSize(rowHeight);
    list_.verticalHeader()->setMinimumSectionSize(rowHeight);
}

void ListLook::setListColour(QPalette::ColorRole role, const QColor& colour) {
    // Works on a copy of the palette, so the roles set earlier are kept.
    QPalette pal = list_.palette();
    pal.setColor(role, colour);
    list_.setPalette(pal);
}

void ListLook::applyListFont() {
    setListFont(FontDialog1Font);
    setListColour(QPalette::Text, FontDialog1Color);
}

void ListLook::applyListColours() {
    setListColour(QPalette::Base, ColorDialog1Color);
    setListColour(QPalette::Text, FontDialog1Color);
}

// With fromFont the width starts from the point size, 60 for 12 points and 45 for 9, and may
// shrink the column. Otherwise it starts from the present width, so the column can only grow. An
// empty list keeps the starting width.
void ListLook::fitLineNumberColumn(bool fromFont) {
    int width = fromFont ? FontDialog1Font.pointSize() * 60 / 12 : list_.columnWidth(0);
    if (model_.rowCount() > 0) {
        // Any digit may be the widest glyph. The digits are measured together: their
        // advances are fractional.
        const QFontMetrics metrics(list_.font());
        QChar widest = QLatin1Char('0');
        for (char16_t d = u'1'; d <= u'9'; ++d) {
            if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest))
                widest = QChar(d);
        }
        // The cell's text margins on both sides, and the grid line.
        const int margin =
            2 * (list_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list_) + 1) + 1;
        // Only the length of the largest caption counts: for "1000" four of the widest digit are
        // measured, so every other number of up to four digits fits too.
        const QString widestCaption(model_.largestCaption().size(), widest);
        // If the digits take 56 pixels and the style's focus margin is 2, the margin is 2 * 3 + 1
        // = 7 and the column needs 63, which wins over a start of 60.
        width = std::max(width, metrics.horizontalAdvance(widestCaption) + margin);
    }
    list_.setColumnWidth(0, width);
}

}  // namespace vornui
