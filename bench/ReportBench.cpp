// SPDX-License-Identifier: GPL-3.0-or-later
// The lab report of a run, as "Отчёт…" makes it from the run the study window shows: its five
// methods compared across Eps from 10^-1 to 10^-7, the texts from the run's view, the three plots
// drawn and the whole set as PDF (or XHTML), on J's own segment and on the parabolas' step limit,
// whose 10 002 rows the report shortens; and the pictures and the XHTML report of a run whose
// Newton's method makes 500 000 steps, as a student's function at the budget does, and of a
// comparison over 6 500 Eps, and that comparison's picture.

#include "plot/ComparePlot.h"
#include "plot/StudyPlot.h"
#include "report/ReportDocument.h"
#include "report/ReportText.h"
#include "run/CompareEps.h"
#include "run/USearchRun.h"
#include "view/CompareFromRun.h"
#include "view/LongRun.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"

#include <QApplication>
#include <QBuffer>
#include <qcustomplot.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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

// The pictures of the long run as korvane-table --plot and --plot-convergence write them, at
// their default size; "bytes" is the larger SVG.
void LongRunPictures(benchmark::State& state) {
    const StudyModel model =
        StudyFromRun(std::make_shared<const RunResult>(LongNewtonRun()), ',', JWhereDefined);
    for (auto _ : state) {
        std::int64_t largest = 0;
        for (const bool iterates : {true, false}) {
            QCustomPlot plot;
            if (iterates)
                DrawIterates(plot, model, JWhereDefined);
            else
                DrawConvergence(plot, model);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            const QString error = WritePicture(plot, PictureFormat::Svg, buffer, 960, 640, 1);
            if (!error.isEmpty())
                state.SkipWithError(error.toStdString().c_str());
            largest = std::max<std::int64_t>(largest, buffer.data().size());
        }
        state.counters["bytes"] = static_cast<double>(largest);
    }
}
BENCHMARK(LongRunPictures)->Unit(benchmark::kMillisecond);

// The XHTML report of the long run, without the comparison across Eps.
void LongRunReport(benchmark::State& state) {
    const auto shared = std::make_shared<const RunResult>(LongNewtonRun());
    const RunResult& run = *shared;
    const StudyModel model = StudyFromRun(shared, ',', JWhereDefined);
    const Texts& texts = kSegments[0];
    const ReportRun of = ReportRunOf(run, std::nullopt, texts.a, texts.b, ',', kStudyWindowMethods);
    const ReportStudent student{"Иванов Иван Иванович", "ПМ-21", "7"};
    for (auto _ : state) {
        QString error;
        const QByteArray bytes = ReportBytes(MakeReport(model, of, student), model, JWhereDefined,
                                             ReportFormat::Html, error);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(LongRunReport)->Unit(benchmark::kMillisecond);

// The XHTML report of J's own run with its comparison over a list of 6 500 Eps, from 10^-1 down
// to 10^-12 evenly in the logarithm, as long a list as the window takes.
void LongComparisonReport(benchmark::State& state) {
    const std::vector<std::string> eps = LongEpsList();
    const Texts& texts = kSegments[0];
    const RunResult run = TracesOf(texts);
    const StudyModel model = StudyFromRun(run, '.', JWhereDefined);
    const ReportRun of = ReportRunOf(run, std::nullopt, texts.a, texts.b, '.', kStudyWindowMethods);
    const ReportStudent student{"Иванов Иван Иванович", "ПМ-21", "7"};
    const EpsComparison comparison =
        CompareAcrossEps({}, {texts.a, texts.b}, eps, '.', {}, kStudyWindowMethods);
    for (auto _ : state) {
        QString error;
        const QByteArray bytes = ReportBytes(MakeReport(model, of, student, &comparison), model,
                                             JWhereDefined, ReportFormat::Html, error);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(LongComparisonReport)->Unit(benchmark::kMillisecond);

// The picture of that comparison as korvane-table --plot-compare writes it, at its default size:
// "bytes" of SVG, and the "points" that its methods' lines draw.
void LongComparisonPicture(benchmark::State& state) {
    const EpsComparison comparison =
        CompareAcrossEps({}, {"0", "3"}, LongEpsList(), '.', {}, kStudyWindowMethods);
    for (auto _ : state) {
        const CompareModel model = CompareFromRun(comparison, '.');
        QCustomPlot plot;
        DrawComparison(plot, model);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const QString error = WritePicture(plot, PictureFormat::Svg, buffer, 960, 640, 1);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        std::size_t points = 0;
        for (const CompareLine& line : model.lines)
            points += line.theory ? 0 : line.points.size();
        state.counters["bytes"] = static_cast<double>(buffer.data().size());
        state.counters["points"] = static_cast<double>(points);
    }
}
BENCHMARK(LongComparisonPicture)->Unit(benchmark::kMillisecond);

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
