/*
 * Builds the two questions asked before long work: an opening that differs only in its seconds
 * figure, then the line count and a shared ending.
 */
#include "logic/table/all_lines.h"

#include "logic/common/utf.h"

namespace vorn {

namespace {

std::u16string question(std::u16string_view opening, std::int64_t lines) {
    return std::u16string(opening) + fromUtf8(std::to_string(lines)) + u" 行ですが、実行しますか？";
}

}  // namespace

std::u16string allLinesQuestion(std::int64_t lines) {
    return question(u"500行以上では時間がかかります(500行で約5秒)\r\nこのファイルは ", lines);
}

std::u16string fitColumnsQuestion(std::int64_t lines) {
    return question(u"500行以上では時間がかかります(500行で約10秒)\r\nこのファイルは ", lines);
}

}  // namespace vorn
