// vorncsv-probe: the viewer's loader on the command line.
//   vorncsv-probe [--code N] [--loads N] [--lines | --fields auto|quoted] FILE
// First line: what the load decided, as one JSON object; then, on request, one
// JSON line per decoded line (a string) or per line's fields (an array).
// --loads N loads the file N times in this one process, as reopening it in the viewer
// does, and tells each load's wall, user and system seconds and its page faults on
// standard error.

#include <sys/resource.h>

#include <chrono>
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
            // The length is tested before s[i + 1] is read, so a high surrogate at the very end
            // counts as unpaired instead of reading past the view.
            const bool pair =
                u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
            if (!pair) {
                escapeUnit(u);
                continue;
            }
            // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, written below as F0 9F 98 80.
            const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // The low half is used up; without this step it would be met again as a lone
            // surrogate.
            ++i;
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // What remains is 0x800 to 0xFFFF without the surrogates: U+3042 becomes E3 81 82.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out += '"';
}

// Leaves `out` empty, so the caller can go on appending without writing anything twice.
void flush(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

// Messages go to standard error, which keeps standard output pure JSON for whatever reads it.
void complain(std::u16string_view message) {
    const std::string text = vorn::toUtf8(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Returns the exit status for a bad command line, so that main can write `return usage()`.
int usage() {
    complain(u"使い方: vorncsv-probe [--code N] [--loads N] [--lines | --fields auto|quoted] FILE");
    return 2;
}

// A whole decimal number from `lowest` to `highest`.
bool numberArgument(const char* text, long lowest, long highest, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // Empty text needs its own test: strtol then leaves `end` at the terminator, just as after a
    // good number. "5x" stops at the x and is refused. A number too big for long is clamped to the
    // limit of long, which the range test then has to catch. On failure `out` keeps its value.
    if (*text == '\0' || *end != '\0' || n < lowest || n > highest) {
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// 1 s and 250000 µs give 1.25.
double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs `load` and tells what it cost the process, threads included.
template <class Load>
auto timed(int number, Load&& load) {
    // The counters run from the start of the process, so the cost of one load is the difference
    // between two readings.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    auto result = load();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_minflt counts only the faults served without disk input; those that had to read from disk
    // are not in this number.
    std::fprintf(stderr, "load %d: wall %.3f s, user %.3f s, sys %.3f s, page faults %ld\n", number,
                 wall.count(), seconds(after.ru_utime) - seconds(before.ru_utime),
                 seconds(after.ru_stime) - seconds(before.ru_stime),
                 after.ru_minflt - before.ru_minflt);
    return result;
}

// Summary also means "nothing chosen yet": main takes --lines or --fields only while the mode is
// Summary, so a second one ends in the usage message.
enum class Output { Summary, Lines, FieldsAuto, FieldsQuoted };

}  // namespace

// Exit status: 0 on success, 1 when the file is missing, 2 for bad arguments, a refused file or a
// failed last flush.
int main(int argc, char** argv) {
    int code = 0;
    int loads = 1;
    Output mode = Output::Summary;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // As the last argument, without a value, the option fails this test, matches no later
        // branch either and ends in the usage message.
        if (a == "--code" && i + 1 < argc) {
            if (!numberArgument(argv[++i], 0, 10, code)) {
                complain(u"--code は 0 から 10 の数です");
                return 2;
            }
        } else if (a == "--loads" && i + 1 < argc) {
            if (!numberArgument(argv[++i], 1, 100, loads)) {
                complain(u"--loads は 1 から 100 の数です");
                return 2;
            }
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
            // A lone "-" and an empty argument count as file names. Any other name with a leading
            // dash must be given as a path, such as ./-x.
            file = argv[i];
        } else {
            return usage();
        }
    }
    if (file == nullptr) {
        return usage();
    }

    // The state carries the request in and the result out: name and code are set before the load,
    // and the lines and what was detected are read from it afterwards.
    ViewerState state;
    state.StrLoadFileName = vorn::fromUtf8(file);
    state.IntLoadCharIndex = static_cast<vorn::CharCode>(code);
    vorn::LoadReport report;
    // Every round uses the same state, and only the last report is kept and judged below. A single
    // load is not timed, so it prints no timing line.
    for (int i = 1; i <= loads; ++i) {
        report = loads == 1 ? vorn::LoadFile(state)
                            : timed(i, [&state] { return vorn::LoadFile(state); });
    }
    if (report.outcome == vorn::LoadReport::Outcome::Missing) {
        complain(report.message);
        return 1;
    }
    if (report.outcome == vorn::LoadReport::Outcome::Refused) {
        complain(report.message);
        return 2;
    }
    // Warnings do not stop the run; the JSON still follows and the exit status is unaffected.
    for (const auto& w : report.warnings) {
        complain(w);
    }
    if (report.cleanedCopyError) {
        complain(report.cleanedCopyError->message);
    }

    const auto& lines = state.StrListLoadFile;
    std::string out;
    out.reserve(1 << 16);
    // The object is put together by hand. Only the two text values need appendJsonString; numbers
    // and booleans hold nothing to escape.
    out += "{\"code\":" + std::to_string(static_cast<int>(state.IntReadEncode1)) + ",\"codeText\":";
    appendJsonString(out, state.StrLoadChar);
    out += ",\"return\":" + std::to_string(static_cast<int>(state.IntReadReturn1)) +
           ",\"returnText\":";
    appendJsonString(out, state.StrLoadReturn);
    out += ",\"lines\":" + std::to_string(lines.size());
    // The std::string is needed because a literal and the pointer from ?: cannot be added.
    out += std::string(",\"unknownCharCode\":") + (state.BoolUnKnownCharCode ? "true" : "false");
    out += std::string(",\"lfInLine\":") + (state.BoolLfInLine ? "true" : "false");
    out += std::string(",\"readOnly\":") + (state.BoolFileReadOnly ? "true" : "false");
    out += "}\n";

    vorn::FieldList fields;
    // With Summary the condition is false at once, so only the object above is printed.
    for (std::size_t i = 0; mode != Output::Summary && i < lines.size(); ++i) {
        const std::u16string line = lines.line(i);
        if (mode == Output::Lines) {
            appendJsonString(out, line);
        } else {
            // An empty line never reaches a splitter.
            fields.clear();
            // `fields` is reused from line to line; cleared and not refilled, it makes an empty
            // line print as [].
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
        // Writing out past 1 MiB keeps the buffer to about that size plus one line, however long
        // the file is.
        if (out.size() > (1 << 20)) {
            flush(out);
        }
    }
    // Writes the rest, which for a short file or a plain summary is the whole output.
    flush(out);
    // stdio may still hold the tail; flushing it here lets a failure, such as a full disk, show in
    // the exit status.
    return std::fflush(stdout) == 0 ? 0 : 2;
}
