// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The study window's searches, reports and exports go on a worker thread: a test that looks at
// what one shows waits for it to end first, on the window's state, never for a time.

#include "study/StudyWindow.h"

#include <QSignalSpy>
#include <QTest>

namespace korvane {

// as long as a sanitizer build on a loaded machine may need for the longest run the tests make
inline constexpr int kStudyJobTimeoutMs = 120000;

// Whether the run, report or export in hand has ended and been shown, within the timeout.
inline bool WaitUntilIdle(const StudyWindow& study) {
    return QTest::qWaitFor([&] { return !study.Running(); }, kStudyJobTimeoutMs);
}

// The report written to path, as a call used to return it: what kept it from starting, else
// what went wrong writing it; "cancelled" where it was.
inline QString ReportAndWait(StudyWindow& study, const QString& path) {
    QSignalSpy ended(&study, &StudyWindow::ReportEnded);
    if (const QString error = study.ExportReport(path); !error.isEmpty())
        return error;
    if (ended.isEmpty() && !ended.wait(kStudyJobTimeoutMs))
        return QStringLiteral("no end");
    return ended.first().at(2).toBool() ? QStringLiteral("cancelled")
                                        : ended.first().at(1).toString();
}

} // namespace korvane
