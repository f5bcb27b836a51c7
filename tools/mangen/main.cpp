// vorncsv-mangen PROGRAM VERSION DATE SUMMARY SUMMARY_JA OUT OUT_JA: writes the manual
// pages from what `PROGRAM --help` prints, so that they say what the program says.
// The help is in two halves, Japanese first; the English one starts at the line
// "Usage:". OUT gets the English half, OUT_JA the Japanese one (for man/ja).
// A paragraph of indented "term  description" lines becomes a list of terms.

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Words {
    const char* name;
    const char* synopsis;
    const char* description;
    const char* files;
    const char* helpFile;
    const char* section;
    bool leftAligned;
};

constexpr Words kEnglish{"NAME",
                         "SYNOPSIS",
                         "DESCRIPTION",
                         "FILES",
                         "The full help text, which the Help menu shows (under the installation "
                         "prefix; beside the program in a copy that is not installed).",
                         "User Commands",
                         false};
constexpr Words kJapanese{"名前",
                          "書式",
                          "説明",
                          "ファイル",
                          "詳しいヘルプ。メニューの「ヘルプ」で表示されます（インストール先の"
                          "下。インストールしていないコピーでは実行ファイルと同じフォルダ）。",
                          "ユーザーコマンド",
                          true};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) {
        return {};
    }
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// Text as roff reads it literally: a leading dot or quote would be a request, a
// backslash an escape, and "-" must stay a minus for options to be searchable.
std::string escaped(std::string_view s) {
    std::string out;
    if (!s.empty() && (s[0] == '.' || s[0] == '\'')) {
        out += "\\&";
    }
    for (char c : s) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// "  --help        print this text": the term and its description, split at the first
// run of two blanks after the term.
bool splitTerm(const std::string& line, std::string& term, std::string& text) {
    if (line.size() < 3 || line[0] != ' ' || line[1] != ' ' || line[2] == ' ') {
        return false;
    }
    const std::size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) {
        return false;
    }
    term = trimmed(std::string_view(line).substr(2, gap - 2));
    text = trimmed(std::string_view(line).substr(gap));
    return !text.empty();
}

std::string page(const std::vector<std::string>& lines, const Words& w, const std::string& version,
                 const std::string& date, const std::string& summary) {
    std::string out = "'\\\" -*- coding: UTF-8 -*-\n";
    out += ".TH VORNCSV 1 \"" + date + "\" \"VornCsv " + version + "\" \"" + w.section + "\"\n";
    if (w.leftAligned) {
        out += ".ad l\n";  // justified, a line of Japanese gets gaps between its characters
    }
    out += ".SH " + std::string(w.name) + "\nVornCsv \\- " + escaped(summary) + "\n";

    // The usage lines: the first names itself ("Usage: ..."), the others line up under it.
    std::size_t i = 0;
    out += ".SH " + std::string(w.synopsis) + "\n.nf\n";
    for (; i < lines.size(); ++i) {
        const std::size_t program = lines[i].find("VornCsv");
        if (program == std::string::npos ||
            (i > 0 && !trimmed(lines[i].substr(0, program)).empty())) {
            break;
        }
        out += escaped(lines[i].substr(program)) + "\n";
    }
    out += ".fi\n.SH " + std::string(w.description) + "\n";

    // A text goes on in the next line. Japanese has no blank between words: a line
    // break there must not become one.
    std::string text;
    auto goOn = [&text](const std::string& line) {
        const std::string part = escaped(trimmed(line));
        if (!text.empty()) {
            const bool wide = static_cast<unsigned char>(text.back()) >= 0x80 &&
                              static_cast<unsigned char>(part.front()) >= 0x80;
            text += wide ? "" : "\n";
        }
        text += part;
    };
    auto flush = [&out, &text] {
        if (!text.empty()) {
            out += text + "\n";
            text.clear();
        }
    };
    bool inList = false;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string term;
        std::string description;
        if (trimmed(line).empty()) {
            flush();
            inList = false;
        } else if (splitTerm(line, term, description)) {
            flush();
            out += ".TP\n.B " + escaped(term) + "\n";
            goOn(description);
            inList = true;
        } else if (inList && line.starts_with("   ")) {
            goOn(line);
        } else {
            if (text.empty()) {
                out += ".PP\n";
            }
            goOn(line);
        }
    }
    flush();
    out += ".SH " + std::string(w.files) + "\n.TP\n.I share/vorncsv/VornCsv.txt\n" +
           escaped(w.helpFile) + "\n";
    return out;
}

std::string run(const std::string& program, const char* argument) {
    const std::string command = "'" + program + "' " + argument;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        return {};
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) {
        out.append(buffer, n);
    }
    return ::pclose(p) == 0 ? out : std::string();
}

// Written whole to a temporary file, then renamed: make never sees half a page.
bool writeFile(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f.flush()) {
            return false;
        }
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: vorncsv-mangen PROGRAM VERSION DATE SUMMARY SUMMARY_JA OUT OUT_JA\n");
        return 2;
    }
    const std::string help = run(argv[1], "--help");
    if (help.empty()) {
        std::fprintf(stderr, "vorncsv-mangen: %s --help printed nothing\n", argv[1]);
        return 1;
    }
    const std::vector<std::string> lines = linesOf(help);
    std::size_t english = 0;
    while (english < lines.size() && !lines[english].starts_with("Usage:")) {
        ++english;
    }
    if (english == lines.size()) {
        std::fprintf(stderr, "vorncsv-mangen: no line \"Usage:\" in %s --help\n", argv[1]);
        return 1;
    }
    const std::vector<std::string> ja(lines.begin(), lines.begin() + english);
    const std::vector<std::string> en(lines.begin() + english, lines.end());
    if (!writeFile(argv[6], page(en, kEnglish, argv[2], argv[3], argv[4])) ||
        !writeFile(argv[7], page(ja, kJapanese, argv[2], argv[3], argv[5]))) {
        std::fprintf(stderr, "vorncsv-mangen: cannot write the pages\n");
        return 1;
    }
    return 0;
}
