/*
 * Keeps one log and one flag for the process. Reported failures are logged first, and the flag
 * lets just the first of them open a box.
 */
#include "ui/common/SideFileTrouble.h"

#include "logic/common/side_file_guard.h"
#include "logic/settings/side_files.h"
#include "ui/common/Dialogs.h"
#include "ui/common/QtText.h"

namespace vornui {

namespace {

struct Reports {
    bool shown = false;
    QStringList log;
};

Reports& reports() {
    static Reports r;
    return r;
}

}  // namespace

void logSideFile(const vorn::Error& e) {
    // The empty entry parts one message from the next: a message of two lines adds three entries.
    reports().log << qs(e.message).split(QStringLiteral("\r\n")) << QString();
}

bool reportSideFile(QWidget* parent, const vorn::Status& s) {
    if (!s) {
        return false;
    }
    logSideFile(*s);
    if (!reports().shown) {
        // Set before the box opens, so that a failure reported while it is open is only logged.
        reports().shown = true;
        dialogs().showMessage(parent, qs(s->message));
    }
    return true;
}

QStringList sideFileLog() {
    // Side files the logic left alone (a FIFO, a file on display ...) are only logged.
    for (const std::u16string& note : vorn::takeSideFileNotes()) {
        logSideFile(vorn::Error{note});
    }
    return reports().log;
}

void resetSideFileReports() {
    reports() = Reports{};
    (void)vorn::takeSideFileNotes();
}

void prepareSideFileFolder(QWidget* parent) {
    std::u16string folderProblem;
    const std::filesystem::path folder = vorn::sideFileFolder(&folderProblem);
    if (!folderProblem.empty()) {
        reportSideFile(parent, vorn::Error{folderProblem});
    }
    // Runs even when a folder problem has just been told.
    vorn::removeStaleTemporaries(folder);
}

}  // namespace vornui
