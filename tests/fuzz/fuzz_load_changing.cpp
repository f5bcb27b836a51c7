// A file on disk changed while it loads, as another program may do at any moment: at a
// step the input picks (before the first read, at a progress step, after the load), in
// a way it picks (a new time, the same bytes written again, other bytes, cut short,
// bytes added at the end). The load must not crash; a new time, the same bytes or an
// append must give the lines of an unchanged load, every one readable; and whatever
// the change, a line served is a whole line of the version indexed, never of two.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "logic/loading/char_code_detect.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/file_loader.h"
#include "logic/loading/shown_file.h"

namespace {

enum What { Touch, SameBytes, OtherBytes, Truncate, Append, kWhats };

const char16_t kShrunk[] = u"ファイルを読み込めません: 読み込み中にファイルが短くなりました";
const char16_t kChanged[] = u"ファイルを読み込めません: 読み込み中にファイルが変更されました";

void writeAt(const char* path, const std::string& bytes, int flags) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC | flags);
    if (fd < 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        vornfuzz::fail("the test could not write its file");
    }
    ::close(fd);
}

// Written long ago: a change made now cannot fall in the same clock tick.
void makeOld(const char* path) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    if (::utimensat(AT_FDCWD, path, times, 0) != 0) {
        vornfuzz::fail("the test could not set its file's times");
    }
}

void change(What what, const char* path, const std::string& old, const std::string& other,
            std::size_t cut) {
    switch (what) {
        case Touch:
            if (::utimensat(AT_FDCWD, path, nullptr, 0) != 0) {
                vornfuzz::fail("the test could not touch its file");
            }
            break;
        case SameBytes:
            writeAt(path, old, 0);  // in place, as an editor saving an unchanged file
            break;
        case OtherBytes:
            writeAt(path, other, 0);
            break;
        case Truncate:
            if (::truncate(path, static_cast<off_t>(cut)) != 0) {
                vornfuzz::fail("the test could not cut its file short");
            }
            break;
        case Append:
            writeAt(path, old + other, 0);
            break;
        case kWhats:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Four bytes of choices, then the file: when (0 before the first read, 1 ... 6 at
    // that progress step, 7 after the load, as later steps that never come also are)
    // and what; where other bytes go or where the file is cut; how they differ; the
    // code forced (0 detects).
    if (size < 4) {
        return 0;
    }
    const unsigned when = data[0] & 7;
    const auto what = static_cast<What>((data[0] >> 3) % kWhats);
    const std::string old(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t at = old.size() * data[1] / 256;  // < old.size() when there is one
    std::string other = old;
    if (what == OtherBytes) {
        if (old.empty()) {
            return 0;  // nothing to change
        }
        other[at] = static_cast<char>(other[at] ^ (data[2] | 1));
    } else if (what == Append) {
        other.assign(1 + data[2] % 16, static_cast<char>(data[1]));
    }
    const auto forced = static_cast<vorn::CharCode>(data[3] % 11);

    const auto path = vornfuzz::home().write("changing.txt", old);
    makeOld(path.c_str());
    vorn::OpenedForLoad opened = vorn::openForLoad(path.u16string());
    if (!opened.file) {
        vornfuzz::fail("the file written could not be opened");
    }
    unsigned steps = 0;
    bool changed = false;
    auto changeNow = [&] {
        if (!changed) {
            changed = true;
            change(what, path.c_str(), old, other, at);
        }
    };
    if (when == 0) {
        changeNow();
    }
    vorn::IndexProgress progress;
    progress.stepped = [&](std::uint64_t) {
        if (++steps == when) {
            changeNow();
        }
    };
    vorn::PreparedLoad p = vorn::prepareLoad(opened, forced, &progress);
    changeNow();  // after the load, before any line is read

    // Nothing read before the change: the bytes indexed are the new ones.
    const bool newIndexed = when == 0 && what == OtherBytes;
    const bool keepsBytes = what == Touch || what == SameBytes || what == Append;
    const std::string& indexed = newIndexed ? other : old;
    const vorn::LoadReport& r = p.report;
    if (r.outcome != vorn::LoadReport::Outcome::Loaded) {
        if (keepsBytes) {
            vornfuzz::fail("a file whose bytes were kept was not loaded");
        }
        if (r.outcome != vorn::LoadReport::Outcome::Refused ||
            r.message != (what == Truncate ? kShrunk : kChanged)) {
            vornfuzz::fail("a load refused for a change does not say so");
        }
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(indexed.data());
    if (keepsBytes || newIndexed) {
        if (!r.warnings.empty()) {
            vornfuzz::fail("a load of bytes that were kept was cut short");
        }
        if (forced == vorn::CharCode::Detect) {
            const vorn::CharCodeDetection d = vorn::detectCharCodeRetCode({bytes, indexed.size()});
            if (p.charCode != d.charCode || p.retCode != d.retCode) {
                vornfuzz::fail("a file whose bytes were kept is detected otherwise");
            }
        }
    }
    vorn::DecodedLines reference;
    if (vorn::decodeLines({bytes, indexed.size()}, p.charCode, p.retCode, reference)) {
        vornfuzz::fail("one-pass decoding failed");
    }
    // Cut short, the lines are those before the cut, each whole.
    if (r.warnings.empty() ? p.lines.size() != reference.size()
                           : p.lines.size() > reference.size()) {
        vornfuzz::fail("the line count is not that of the version indexed");
    }
    std::u16string line;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const bool readable = p.lines.line(i, line);
        if (readable == p.lines.unreadable(i)) {
            vornfuzz::fail("a line read is told unreadable, or the other way round");
        }
        if (!readable) {
            if (keepsBytes || newIndexed) {
                vornfuzz::fail("a line whose bytes were kept is unreadable");
            }
            if (!line.empty()) {
                vornfuzz::fail("an unreadable line comes with text");
            }
            continue;
        }
        if (line != reference.line(i)) {
            vornfuzz::fail("a line served is not the one indexed: two versions spliced");
        }
    }
    if (keepsBytes && p.lines.checkChange(path) == vorn::FileChange::Rewritten) {
        vornfuzz::fail("a file whose bytes were kept is told rewritten");
    }
    return 0;
}
