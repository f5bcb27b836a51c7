#pragma once
// A side file that cannot be written (a full, read-only or exhausted settings folder)
// is told once per run; every later failure of the run goes to the log only, so that
// the user is not given a box at each start step, open and close.

#include <QString>
#include <QStringList>

#include "logic/common/result.h"

class QWidget;

namespace vornui {

// `s` empty: nothing happened. The first failure of the run shows its message, the
// later ones are only logged. Returns true when `s` held a failure.
bool reportSideFile(QWidget* parent, const vorn::Status& s);
// Goes to the log only (the cleaned copy, written at each open).
void logSideFile(const vorn::Error& e);

// What the run logged, for the log viewer.
QStringList sideFileLog();
// Tests start each window afresh.
void resetSideFileReports();

// At the start: a folder that could not be made is told, and what viewers killed while
// writing left in it is removed.
void prepareSideFileFolder(QWidget* parent);

}  // namespace vornui
