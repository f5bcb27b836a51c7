#include "table/page_builder.h"

#include <algorithm>
#include <cstdio>

#include "common/ascii_case.h"
#include "common/ascii_case.h"
#include "common/utf.h"
#include "loading/file_loader.h"

namespace vorn {

std::u16string lineCaption(std::int64_t number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(number));
    return fromUtf8(buf);
}

void splitLine(std::u16string_view line, int csvIndex, FieldList& out) {
    out.clear();
    if (line.empty()) {
        return;
    }
    if (csvIndex == 1) {
        StringToCsvListEx1(line, out, kFieldColumns);
    } else {
        StringToCsvList(line, out, kFieldColumns);
    }
}

std::u16string cellText(std::u16string_view field, std::u16string_view returnMark) {
    std::u16string out;
    out.reserve(field.size());
    for (char16_t c : field) {
        if (c == u'\n') {
            out.append(returnMark);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool fieldHasHighLightWord(std::u16string_view field, const StringList& words) {
    for (const auto& w : words) {
        if (containsIgnoreAsciiCase(field, w)) {
            return true;
        }
    }
    return false;
}

void clearHighLightMarks(ViewerState& state) {
    std::fill(state.ArrayListHighLightRow.begin(), state.ArrayListHighLightRow.end(), -1);
    std::fill(state.ArrayListHighLightCol.begin(), state.ArrayListHighLightCol.end(), -1);
}

void recordHighLightMarks(ViewerState& state, int rowNumber, const FieldList& fields,
                          std::int64_t& count) {
    if (state.StrListHighLight.empty()) {
        return;
    }
    const std::size_t shown = std::min<std::size_t>(fields.size(), kFieldColumns);
    for (std::size_t j = 0; j < shown; ++j) {
        if (!fieldHasHighLightWord(fields[j], state.StrListHighLight)) {
            continue;
        }
        if (count < kHighLightSlots - 1) {
            state.ArrayListHighLightRow[static_cast<std::size_t>(count)] = rowNumber;
            state.ArrayListHighLightCol[static_cast<std::size_t>(count)] = static_cast<int>(j);
        }
        ++count;
    }
}

PageBuild buildPage(ViewerState& state) {
    PageBuild b;
    const auto total = static_cast<std::int64_t>(state.StrListLoadFile.size());
    b.lineCountText = lineCaption(total);
    if (total == 0) {
        b.noLines = true;
        state.StrListEditorLines.clear();
        clearHighLightMarks(state);
        return b;
    }
    state.StrListEditorLines.clear();
    state.BoolStrLengthOver = false;
    for (std::int64_t i = state.IntLineStart; i <= state.IntLineEnd; ++i) {
        std::u16string line;
        if (GetLine(state, i, line) > kLineLengthLimit) {
            state.BoolStrLengthOver = true;
        }
        state.StrListEditorLines.push_back(std::move(line));
    }
    clearHighLightMarks(state);

    std::int64_t marks = 0;
    FieldList fields;
    const auto rows = static_cast<std::int64_t>(state.StrListEditorLines.size());
    for (std::int64_t k = 0; k < rows && !state.StrListHighLight.empty(); ++k) {
        splitLine(state.StrListEditorLines[static_cast<std::size_t>(k)], state.IntStrToCsvIndex,
                  fields);
        recordHighLightMarks(state, static_cast<int>(state.IntLineStart + k), fields, marks);
    }
    b.rows = rows;
    if (rows > 0) {
        b.firstCaption = lineCaption(state.IntLineStart + 1);
        b.lastCaption = lineCaption(state.IntLineStart + rows);
    }
    b.lengthOver = state.BoolStrLengthOver;
    return b;
}

std::u16string lengthOverMessage() {
    return u"１行の行数が " + fromUtf8(std::to_string(kLineLengthLimit)) +
           u" 文字を超えた行があります";
}

}  // namespace vorn
