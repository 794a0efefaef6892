// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/StudyWorker.h"

#include "run/USearchRun.h"

#include <QThread>

#include <new>
#include <utility>

namespace korvane {

// Runs a job on a fresh thread and hands its outcome back through the finished signal. The job and
// the finished handler share the watch and the outcome through shared pointers, and a generation
// number ties each handler to its own job.
StudyWorker::StudyWorker(QObject* parent) : QObject(parent) {}

StudyWorker::~StudyWorker() {
    Stop();
}

void StudyWorker::Start(Job job, Ended ended) {
    Stop();
    watch_ = std::make_shared<RunWatch>();
    auto outcome = std::make_shared<Outcome>(Outcome::Done);
    thread_ = QThread::create([job = std::move(job), watch = watch_, outcome] {
        // the thread's arithmetic is the specified run's, whatever the runs inside leave
        const NormalArithmetic arithmetic;
        try {
            job(*watch);
        } catch (const std::bad_alloc&) {
            *outcome = Outcome::OutOfMemory;
        }
    });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this,
            [this, ended = std::move(ended), watch = watch_, outcome, generation = ++generation_] {
                // A finished call already queued when Stop ran still arrives: a job started as
                // generation 1 is stopped (2), the next one takes 3, and the late call holding 1
                // returns here.
                if (generation != generation_ || !thread_)
                    return;
                thread_->wait();
                delete thread_;
                // Cleared before ended runs, so the callback sees Running() false and can start
                // another job.
                thread_ = nullptr;
                // Running out of memory outranks a cancel; a job that returned normally counts as
                // cancelled if its watch was.
                ended(*outcome == Outcome::Done && watch->Cancelled() ? Outcome::Cancelled
                                                                      : *outcome);
            });
    thread_->start();
}

void StudyWorker::Cancel() {
    if (thread_)
        watch_->Cancel();
}

void StudyWorker::Stop() {
    if (!thread_)
        return;
    watch_->Cancel();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    ++generation_;
}

} // namespace korvane
