// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The study window's searches, reports and exports go on a worker thread: a test that looks at
// what one shows waits for it to end first, on the window's state, never for a time.

#include "study/StudyWindow.h"

#include <QChildEvent>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace korvane {

// as long as a sanitizer build on a loaded machine may need for the longest run the tests make
inline constexpr int kStudyJobTimeoutMs = 120000;

// Whether the run, report or export in hand has ended and been shown, within the timeout.
inline bool WaitUntilIdle(const StudyWindow& study) {
    return QTest::qWaitFor([&] { return !study.Running(); }, kStudyJobTimeoutMs);
}

// What an export that goes on the worker says as a call used to return it: what kept it from
// starting, else what went wrong writing it; "cancelled" where it was.
template <class Start> QString ExportAndWait(StudyWindow& study, Start start) {
    QSignalSpy ended(&study, &StudyWindow::ExportEnded);
    if (const QString error = start(); !error.isEmpty())
        return error;
    if (ended.isEmpty() && !ended.wait(kStudyJobTimeoutMs))
        return QStringLiteral("no end");
    return ended.first().at(2).toBool() ? QStringLiteral("cancelled")
                                        : ended.first().at(1).toString();
}

inline QString ReportAndWait(StudyWindow& study, const QString& path) {
    return ExportAndWait(study, [&] { return study.ExportReport(path); });
}

inline QString StepsAndWait(StudyWindow& study, const QString& path) {
    return ExportAndWait(study, [&] { return study.ExportSteps(path); });
}

// Holds the worker threads that the owner makes its children before their jobs begin, until the
// test lets them go, so that the test, not the machine's speed, says what the job has done when the
// window cancels it or closes. A close of the window lets it go first, since a close waits for
// the worker.
class WorkerGate : public QObject {
public:
    WorkerGate(QObject& owner, QWidget& window) {
        owner.installEventFilter(this);
        window.installEventFilter(this);
    }
    ~WorkerGate() override { Open(); }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    void Open() {
        if (!state_->open.exchange(true))
            state_->pass.release();
    }
    // whether the worker has started and waits at the gate, or has passed it
    bool Reached() const { return state_->reached; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded)
            if (auto* thread = qobject_cast<QThread*>(static_cast<QChildEvent*>(event)->child()))
                connect(
                    thread, &QThread::started, thread,
                    [state = state_] {
                        state->reached = true;
                        // once open, open for every worker after it too
                        state->pass.acquire();
                        state->pass.release();
                    },
                    Qt::DirectConnection);
        if (event->type() == QEvent::Close)
            Open();
        return QObject::eventFilter(watched, event);
    }

private:
    // shared with the worker, which may outlive the gate
    struct State {
        QSemaphore pass;
        std::atomic<bool> reached = false;
        std::atomic<bool> open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace korvane
