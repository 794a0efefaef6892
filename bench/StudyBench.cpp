// SPDX-License-Identifier: GPL-3.0-or-later
// The study window on the slowest inputs: opening it (the traces taken into its model, and the
// window built and drawn) and one step of it, followed and with the whole range in view; on a
// run of half a million steps; and how soon a long report on its worker ends once cancelled or
// closed.

#include "run/USearchRun.h"
#include "run/VariantRun.h"
#include "study/ComparePanel.h"
#include "study/StudyWindow.h"
#include "view/LongRun.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

namespace {

struct Texts {
    const char* a;
    const char* b;
    // a student's variant: the formula and Eps
    const char* function = nullptr;
    const char* eps = "";
};

// the parabolas' step limit (10 000 steps), the longest start-up search, J's own segment, and
// sin(u) on [2; 6] with Eps 10^-3 (about 1 300 parabola steps)
const Texts kSegments[] = {{"144276194791376,03", "144276194791376,06"},
                           {"0", "1e6"},
                           {"0", "3"},
                           {"2", "6", "sin(u)", "0,001"}};

std::optional<std::string> FunctionOf(const Texts& texts) {
    return texts.function ? std::optional<std::string>(texts.function) : std::nullopt;
}

// The traced run that the window's button, or the study window's, makes.
RunResult TracesOf(const Texts& texts) {
    const PlainInputTexts inputs(texts.a, texts.b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    const SearchRunIO io{inputs, table, report, messages, ',', true};
    if (!texts.function)
        return SearchRun(io);
    return VariantRun(io, {FunctionOf(texts), texts.eps, "", false});
}

StudyModel ModelOf(const RunResult& run, const Texts& texts) {
    StudyModel model = StudyFromRun(run, ',', ValuesOf(FunctionOf(texts), ','));
    SetTypedSegment(model, texts.a, texts.b);
    return model;
}

void StudyModelOfRun(benchmark::State& state) {
    const Texts& texts = kSegments[state.range(0)];
    const RunResult run = TracesOf(texts);
    for (auto _ : state) {
        const StudyModel model = ModelOf(run, texts);
        benchmark::DoNotOptimize(model.methods[2].steps.size());
    }
}
BENCHMARK(StudyModelOfRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// From the main window's traced run to the window drawn at the parabola method's first step.
void OpenStudyWindow(benchmark::State& state) {
    const Texts& texts = kSegments[state.range(0)];
    const RunResult run = TracesOf(texts);
    for (auto _ : state) {
        StudyWindow window;
        window.ShowRun(ModelOf(run, texts), 2);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenStudyWindow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// "Поиск" on a student's variant in an open window: the traced run and its model on the worker,
// and the window.
void SearchVariant(benchmark::State& state) {
    const Texts& texts = kSegments[state.range(0)];
    StudyWindow window;
    window.ShowRun(ModelOf(TracesOf(texts), texts), 2);
    window.show();
    QApplication::processEvents();
    window.functionEdit->setText(QString::fromUtf8(texts.function));
    window.aEdit->setText(QString::fromUtf8(texts.a));
    window.bEdit->setText(QString::fromUtf8(texts.b));
    window.epsEdit->setText(QString::fromUtf8(texts.eps));
    for (auto _ : state) {
        window.Search();
        while (window.Running())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(SearchVariant)->Arg(3)->Unit(benchmark::kMillisecond);

// One step at a time, back and forth between the last two, in a window shown.
void StepBackAndForth(benchmark::State& state, StudyWindow& window) {
    window.show();
    QApplication::processEvents();
    int step = window.StepCount() - 2;
    for (auto _ : state) {
        window.GoToStep(step);
        QApplication::processEvents();
        step = step == window.StepCount() - 2 ? window.StepCount() - 1 : window.StepCount() - 2;
    }
}

// One step, back and forth between the last two, the view following them (whole: the whole
// range in view, kept from step to step).
void StepOf(benchmark::State& state, bool whole) {
    const Texts& texts = kSegments[state.range(0)];
    StudyWindow window;
    window.ShowRun(ModelOf(TracesOf(texts), texts), 2);
    if (whole)
        window.fitButton->click();
    StepBackAndForth(state, window);
}

void StudyStep(benchmark::State& state) {
    StepOf(state, false);
}
BENCHMARK(StudyStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void StudyStepWhole(benchmark::State& state) {
    StepOf(state, true);
}
BENCHMARK(StudyStepWhole)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Steps across the whole run, a hundredth of it at a time, each view different.
void StudyStepAcross(benchmark::State& state) {
    const Texts& texts = kSegments[state.range(0)];
    StudyWindow window;
    window.ShowRun(ModelOf(TracesOf(texts), texts), 2);
    window.show();
    QApplication::processEvents();
    const int stride = std::max(1, window.StepCount() / 100);
    int step = 0;
    for (auto _ : state) {
        step = (step + stride) % window.StepCount();
        window.GoToStep(step);
        QApplication::processEvents();
    }
}
BENCHMARK(StudyStepAcross)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The window on a run of half a million Newton steps: opened at Newton's method, its memory
// ("rss" after, in bytes), and a step near the end with the whole run in view.
StudyModel LongModel() {
    return StudyFromRun(std::make_shared<const RunResult>(LongNewtonRun()), ',');
}

std::size_t ResidentBytes() {
    std::size_t pages = 0;
    std::size_t resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void OpenLongRun(benchmark::State& state) {
    for (auto _ : state) {
        StudyWindow window;
        window.ShowRun(LongModel(), StudyIndex(MethodId::Newton));
        window.show();
        QApplication::processEvents();
        state.counters["rss"] = static_cast<double>(ResidentBytes());
    }
}
BENCHMARK(OpenLongRun)->Unit(benchmark::kMillisecond);

void LongRunStep(benchmark::State& state) {
    StudyWindow window;
    window.ShowRun(LongModel(), StudyIndex(MethodId::Newton));
    window.fitButton->click();
    StepBackAndForth(state, window);
}
BENCHMARK(LongRunStep)->Unit(benchmark::kMillisecond);

// A report over 280 Eps of a costly function, cancelled (0) or its window closed (1) once its
// worker is well into a method: the time from the cancel to the window's being free, each
// iteration timed by hand.
void CancelLongReport(benchmark::State& state) {
    QStringList terms;
    for (int i = 0; i < 75; ++i)
        terms << QStringLiteral("exp(sin(u))");
    QStringList list;
    for (int i = 0; i < 40; ++i)
        list << QStringLiteral("1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7");
    QTemporaryDir directory;
    for (auto _ : state) {
        state.PauseTiming();
        StudyWindow window;
        window.show();
        window.functionEdit->setText(QStringLiteral("(u - 2)^2 + 0*(") +
                                     terms.join(QLatin1Char('+')) + QLatin1Char(')'));
        window.aEdit->setText(QStringLiteral("-2"));
        window.bEdit->setText(QStringLiteral("20"));
        window.Search();
        while (window.Running())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.comparePanel->epsEdit->setText(list.join(QLatin1Char(' ')));
        window.ExportReport(directory.filePath(QStringLiteral("r.html")));
        // well into the comparison: a method of a later Eps counts its evaluations
        QElapsedTimer into;
        into.start();
        while (into.elapsed() < 300)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QElapsedTimer timer;
        timer.start();
        if (state.range(0) == 0) {
            window.Cancel();
            while (window.Running())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            window.close();
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.ResumeTiming();
    }
}
BENCHMARK(CancelLongReport)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

} // namespace korvane

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
