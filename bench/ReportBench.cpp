// SPDX-License-Identifier: GPL-3.0-or-later
// The lab report of a run, as "Отчёт…" makes it from the run the study window shows: its five
// methods compared across Eps from 10^-1 to 10^-7, the texts from the run's view, the three plots
// drawn and the whole set as PDF (or XHTML), on J's own segment and on the parabolas' step limit,
// whose 10 002 rows the report shortens.

#include "report/ReportDocument.h"
#include "report/ReportText.h"
#include "run/CompareEps.h"
#include "run/USearchRun.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace korvane {

namespace {

struct Texts {
    const char* a;
    const char* b;
};

// J's own [0.44; 3], and the parabolas' step limit
const Texts kSegments[] = {{"0", "3"}, {"144276194791376,03", "144276194791376,06"}};

// The traced run of the window's five methods.
RunResult TracesOf(const Texts& texts) {
    const PlainInputTexts inputs(texts.a, texts.b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    SearchRunIO io{inputs, table, report, messages, ',', true};
    io.methods = kStudyWindowMethods;
    return SearchRun(io);
}

// From the traced run and its view, which the window holds, to the report's bytes.
void Report(benchmark::State& state, ReportFormat format) {
    const Texts& texts = kSegments[state.range(0)];
    const RunResult run = TracesOf(texts);
    StudyModel model = StudyFromRun(run, ',', JWhereDefined);
    SetTypedSegment(model, texts.a, texts.b);
    const ReportRun of = ReportRunOf(run, std::nullopt, texts.a, texts.b, ',', kStudyWindowMethods);
    const ReportStudent student{"Иванов Иван Иванович", "ПМ-21", "7"};
    for (auto _ : state) {
        const EpsComparison comparison = CompareAcrossEps(
            {}, {texts.a, texts.b},
            std::vector<std::string>(kDefaultComparisonEps.begin(), kDefaultComparisonEps.end()),
            ',', {}, kStudyWindowMethods);
        QString error;
        const QByteArray bytes = ReportBytes(MakeReport(model, of, student, &comparison), model,
                                             JWhereDefined, format, error);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

void ReportAsPdf(benchmark::State& state) {
    Report(state, ReportFormat::Pdf);
}
BENCHMARK(ReportAsPdf)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void ReportAsHtml(benchmark::State& state) {
    Report(state, ReportFormat::Html);
}
BENCHMARK(ReportAsHtml)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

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
