/*
 * Turns a launcher slot's argument template into an argument list and builds the slot's menu
 * caption. Expansion cuts the template into pieces and marks which text was inserted; the splitter
 * then obeys quotes and blanks only in the template's own pieces. That mark has to survive from
 * the first replacement to the split, or a path with blanks would fall apart into several
 * arguments.
 */
#include "logic/launcher/launcher_command.h"

#include <array>

#include "logic/common/path_text.h"

namespace vorn {

std::int64_t launcherCurrentLine(const RowSource& rows, std::int64_t selectedRow) {
    return rows.lineNumber(selectedRow);
}

namespace {

bool contains(std::u16string_view text, std::u16string_view what) {
    return text.find(what) != std::u16string_view::npos;
}

// Replaces every occurrence of `macro` in the template pieces by `value`.
std::vector<ExpandedPiece> replaceInTemplate(const std::vector<ExpandedPiece>& pieces,
                                             std::u16string_view macro,
                                             const std::u16string& value) {
    std::vector<ExpandedPiece> out;
    for (const ExpandedPiece& p : pieces) {
        // Inserted values pass through unsearched, so the line number pass cannot expand a macro
        // that is part of a path.
        if (!p.fromTemplate) {
            out.push_back(p);
            continue;
        }
        std::u16string_view rest = p.text;
        for (std::size_t at = rest.find(macro); at != std::u16string_view::npos;
             at = rest.find(macro)) {
            // The text before or after a macro may be empty. Such a piece holds no characters, so
            // the splitter takes nothing from it.
            out.push_back({std::u16string(rest.substr(0, at)), true});
            out.push_back({value, false});
            rest.remove_prefix(at + macro.size());
        }
        out.push_back({std::u16string(rest), true});
    }
    return out;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

std::vector<ExpandedPiece> expandLauncherPieces(std::u16string_view options,
                                                const LaunchContext& context) {
    std::vector<ExpandedPiece> pieces{{std::u16string(options), true}};
    if (contains(options, kFileNameMacro)) {
        // With no file on display the quotes are left out: they would make an empty argument,
        // while the plain replacement makes none.
        if (!context.fileName.empty() && options == kFileNameMacro) {
            pieces = {{u"\"", true}, {context.fileName, false}, {u"\"", true}};
        } else {
            pieces = replaceInTemplate(pieces, kFileNameMacro, context.fileName);
        }
    }
    // Decided on the template as read: a path that happens to hold the macro stays as it is.
    if (contains(options, kCurLineMacro)) {
        std::u16string line;
        // Without lines the macro is replaced by nothing, so "-l$(CurLine)" becomes "-l".
        if (context.hasLines) {
            const std::string digits = std::to_string(context.currentLine);
            line.assign(digits.begin(), digits.end());
        }
        pieces = replaceInTemplate(pieces, kCurLineMacro, line);
    }
    return pieces;
}

std::vector<std::u16string> splitArguments(const std::vector<ExpandedPiece>& pieces) {
    std::vector<std::u16string> args;
    std::u16string current;
    // An empty `current` cannot tell "no argument yet" from an argument written as "", so this
    // flag does.
    bool started = false;  // a quote or a character has begun an argument
    bool quoted = false;
    for (const ExpandedPiece& p : pieces) {
        for (const char16_t c : p.text) {
            // The quote state carries over from piece to piece, so a quote opened before a macro
            // still groups the blanks after it. An unclosed quote runs to the end of the text.
            if (p.fromTemplate && c == u'"') {
                quoted = !quoted;
                started = true;
            } else if (p.fromTemplate && !quoted && isBlank(c)) {
                // Only the first blank of a run ends an argument; the others find nothing started.
                if (started) {
                    args.push_back(std::move(current));
                    // A moved-from string has an unspecified value, so it must be cleared before
                    // the next argument grows in it.
                    current.clear();
                    started = false;
                }
            } else {
                current += c;
                started = true;
            }
        }
    }
    // The last argument has no blank after it to end it.
    if (started) {
        args.push_back(std::move(current));
    }
    return args;
}

std::vector<std::u16string> splitArguments(std::u16string_view commandLine) {
    return splitArguments(std::vector<ExpandedPiece>{{std::u16string(commandLine), true}});
}

std::vector<std::u16string> launcherArguments(std::u16string_view options,
                                              const LaunchContext& context) {
    return splitArguments(expandLauncherPieces(options, context));
}

std::u16string launcherCaption(int slot, std::u16string_view folderFile) {
    static constexpr std::array<std::u16string_view, 5> kPrefixes = {
        u"外部プログラム １ 起動(&U) ", u"外部プログラム ２ 起動(&V) ",
        u"外部プログラム ３ 起動(&W) ", u"外部プログラム ４ 起動(&Y) ",
        u"外部プログラム ５ 起動(&Z) "};
    // The caption goes into the menu and the key map: no more of the name than a file
    // name can hold (255 bytes), cut between characters.
    constexpr std::size_t kMaxName = 255;
    std::u16string_view name = fileNamePart(folderFile);
    const bool cut = name.size() > kMaxName;
    if (cut) {
        std::size_t n = kMaxName;
        // If the last unit kept is the first half of a surrogate pair, it goes too, and 254 units
        // remain.
        if (n > 0 && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF)
            --n;
        name = name.substr(0, n);
    }
    // A slot outside 1 to 5 makes at() throw std::out_of_range; slot 0 wraps to a huge index and
    // throws as well.
    std::u16string caption(kPrefixes.at(static_cast<std::size_t>(slot - 1)));
    caption += name;
    if (cut)
        caption += u'…';
    return caption;
}

}  // namespace vorn
