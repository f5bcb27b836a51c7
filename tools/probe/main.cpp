// vorncsv-probe: the viewer's loader on the command line.
//   vorncsv-probe [--code N] [--lines | --fields auto|quoted] FILE
// First line: what the load decided, as one JSON object; then, on request, one
// JSON line per decoded line (a string) or per line's fields (an array).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/table/csv_split.h"

namespace {

using vorn::ViewerState;

void appendJsonString(std::string& out, std::u16string_view s) {
    static const char* hex = "0123456789abcdef";
    auto escapeUnit = [&](char16_t u) {
        out += "\\u";
        out += hex[(u >> 12) & 0xF];
        out += hex[(u >> 8) & 0xF];
        out += hex[(u >> 4) & 0xF];
        out += hex[u & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            switch (u) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (u < 0x20 || u == 0x7F) {
                        escapeUnit(u);
                    } else {
                        out += static_cast<char>(u);
                    }
            }
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            const bool pair =
                u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
            if (!pair) {
                escapeUnit(u);
                continue;
            }
            const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out += '"';
}

void flush(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

void complain(std::u16string_view message) {
    const std::string text = vorn::toUtf8(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

int usage() {
    complain(u"使い方: vorncsv-probe [--code N] [--lines | --fields auto|quoted] FILE");
    return 2;
}

enum class Output { Summary, Lines, FieldsAuto, FieldsQuoted };

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    Output mode = Output::Summary;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--code" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || n < 0 || n > 10) {
                complain(u"--code は 0 から 10 の数です");
                return 2;
            }
            code = static_cast<int>(n);
        } else if (a == "--lines" && mode == Output::Summary) {
            mode = Output::Lines;
        } else if (a == "--fields" && i + 1 < argc && mode == Output::Summary) {
            const std::string_view how = argv[++i];
            if (how == "auto") {
                mode = Output::FieldsAuto;
            } else if (how == "quoted") {
                mode = Output::FieldsQuoted;
            } else {
                return usage();
            }
        } else if (file == nullptr && (a.empty() || a[0] != '-' || a == "-")) {
            file = argv[i];
        } else {
            return usage();
        }
    }
    if (file == nullptr) {
        return usage();
    }

    ViewerState state;
    state.StrLoadFileName = vorn::fromUtf8(file);
    state.IntLoadCharIndex = static_cast<vorn::CharCode>(code);
    const vorn::LoadReport report = vorn::LoadFile(state);
    if (report.outcome == vorn::LoadReport::Outcome::Missing) {
        complain(report.message);
        return 1;
    }
    if (report.outcome == vorn::LoadReport::Outcome::Refused) {
        complain(report.message);
        return 2;
    }
    for (const auto& w : report.warnings) {
        complain(w);
    }
    if (report.cleanedCopyError) {
        complain(report.cleanedCopyError->message);
    }

    const auto& lines = state.StrListLoadFile;
    std::string out;
    out.reserve(1 << 16);
    out += "{\"code\":" + std::to_string(static_cast<int>(state.IntReadEncode1)) + ",\"codeText\":";
    appendJsonString(out, state.StrLoadChar);
    out += ",\"return\":" + std::to_string(static_cast<int>(state.IntReadReturn1)) +
           ",\"returnText\":";
    appendJsonString(out, state.StrLoadReturn);
    out += ",\"lines\":" + std::to_string(lines.size());
    out += std::string(",\"unknownCharCode\":") + (state.BoolUnKnownCharCode ? "true" : "false");
    out += std::string(",\"lfInLine\":") + (state.BoolLfInLine ? "true" : "false");
    out += std::string(",\"readOnly\":") + (state.BoolFileReadOnly ? "true" : "false");
    out += "}\n";

    vorn::FieldList fields;
    for (std::size_t i = 0; mode != Output::Summary && i < lines.size(); ++i) {
        const std::u16string line = lines.line(i);
        if (mode == Output::Lines) {
            appendJsonString(out, line);
        } else {
            // An empty line never reaches a splitter.
            fields.clear();
            if (!line.empty()) {
                if (mode == Output::FieldsAuto) {
                    vorn::StringToCsvList(line, fields);
                } else {
                    vorn::StringToCsvListEx1(line, fields);
                }
            }
            out += '[';
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (k > 0)
                    out += ',';
                appendJsonString(out, fields[k]);
            }
            out += ']';
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            flush(out);
        }
    }
    flush(out);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
