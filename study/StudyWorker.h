// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/Objectives.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

namespace korvane {

// One job at a time off the GUI thread, so that a window stays free while the job evaluates:
// the job runs on a thread of its own in the arithmetic of the specified run, with a watch that
// its run tells its progress to and that cancels it; how it ended reaches the window on the GUI
// thread. The job writes only what it owns, which the window reads once it has ended.
class StudyWorker : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Done, Cancelled, OutOfMemory };
    using Job = std::function<void(RunWatch& watch)>;
    using Ended = std::function<void(Outcome outcome)>;

    explicit StudyWorker(QObject* parent = nullptr);
    // Cancels the job in hand and waits for its thread.
    ~StudyWorker() override;
    StudyWorker(const StudyWorker&) = delete;
    StudyWorker& operator=(const StudyWorker&) = delete;

    // Runs the job; once it has ended, ended runs on the GUI thread with how. A job in hand is
    // stopped first.
    void Start(Job job, Ended ended);
    // The job in hand ends at its next evaluation; its end is told as cancelled.
    void Cancel();
    // Cancels the job in hand and waits for its thread; its end is never told.
    void Stop();
    bool Running() const { return thread_ != nullptr; }
    bool Cancelled() const { return watch_ && watch_->Cancelled(); }
    // what the job in hand has told of its run; null when none runs
    const RunWatch* Watch() const { return thread_ ? watch_.get() : nullptr; }

private:
    QThread* thread_ = nullptr;
    std::shared_ptr<RunWatch> watch_;
    // the job whose end may still be told: a stopped one's end, on its way, is not
    int generation_ = 0;
};

} // namespace korvane
