// SPDX-License-Identifier: GPL-3.0-or-later
// The study window on the slowest inputs: opening it (the traces taken into its model, and the
// window built and drawn) and one step of it.

#include "run/USearchRun.h"
#include "study/StudyWindow.h"
#include "view/StudyFromRun.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace korvane {

namespace {

struct Texts {
    const char* a;
    const char* b;
};

// the parabolas' step limit, and the longest start-up search
const Texts kSegments[] = {{"144276194791376,03", "144276194791376,06"}, {"0", "1e6"}, {"0", "3"}};

// The traced run that the window's button makes.
RunResult TracesOf(const Texts& texts) {
    const PlainInputTexts inputs(texts.a, texts.b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    return SearchRun({inputs, table, report, messages, ',', true});
}

void StudyModelOfRun(benchmark::State& state) {
    const RunResult run = TracesOf(kSegments[state.range(0)]);
    for (auto _ : state) {
        const StudyModel model = StudyFromRun(run, ',');
        benchmark::DoNotOptimize(model.methods[2].steps.data());
    }
}
BENCHMARK(StudyModelOfRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void OpenStudyWindow(benchmark::State& state) {
    const RunResult run = TracesOf(kSegments[state.range(0)]);
    for (auto _ : state) {
        StudyWindow window;
        window.ShowRun(StudyFromRun(run, ','), 2);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenStudyWindow)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void StudyStep(benchmark::State& state) {
    StudyWindow window;
    window.ShowRun(StudyFromRun(TracesOf(kSegments[state.range(0)]), ','), 2);
    window.show();
    QApplication::processEvents();
    int step = window.StepCount() - 2;
    for (auto _ : state) {
        window.GoToStep(step);
        QApplication::processEvents();
        step = step == window.StepCount() - 2 ? window.StepCount() - 1 : window.StepCount() - 2;
    }
}
BENCHMARK(StudyStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
