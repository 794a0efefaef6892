// SPDX-License-Identifier: GPL-3.0-or-later
// The plot module, korvane-plot: korvane-table's pictures and report, drawn off screen by the
// study window's code. Only this module loads Qt Gui, Qt Widgets and Qt Svg, so a table without
// a picture starts without them.

#include "companion/PlotModule.h"
#include "plot/ComparePlot.h"
#include "plot/StudyPlot.h"
#include "report/ReportDocument.h"

#include <QApplication>
#include <QBuffer>
#include <qcustomplot.h>

#include <algorithm>
#include <type_traits>

namespace korvane {

namespace {

// Qt's own warnings (a missing runtime directory, a font lookup) say nothing to the user of a
// command-line tool; what matters comes back as the entry point's error.
void DropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// A picture larger than the default is the default's layout magnified, so that its text and
// lines keep their proportion to the picture.
double ScaleOf(PlotSize size) {
    const PlotSize layout;
    return std::max(1.0, std::min(static_cast<double>(size.width) / layout.width,
                                  static_cast<double>(size.height) / layout.height));
}

} // namespace

} // namespace korvane

extern "C" __attribute__((visibility("default"))) bool
korvane_draw_plots(const korvane::StudyModel& model, const korvane::FunctionValues& values,
                   korvane::PlotSize size, std::vector<korvane::PlotFile>& files,
                   std::string& error, const korvane::CompareModel* comparison) {
    using namespace korvane;
    static_assert(std::is_same_v<decltype(&korvane_draw_plots), DrawPlotsEntry>);
    qInstallMessageHandler(DropQtMessage);
    // drawn off screen: the companion needs no display
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "korvane-table";
    char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);

    for (PlotFile& file : files) {
        if (file.picture == PlotPicture::Report) {
            QString failure;
            const QByteArray bytes = ReportBytes(
                *file.report, model, values,
                file.kind == PlotKind::Pdf ? ReportFormat::Pdf : ReportFormat::Html, failure);
            if (!failure.isEmpty()) {
                error = failure.toStdString();
                return false;
            }
            file.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            continue;
        }
        QCustomPlot plot;
        if (file.picture == PlotPicture::Iterates) {
            DrawIterates(plot, model, values);
        } else if (file.picture == PlotPicture::Convergence) {
            DrawConvergence(plot, model);
        } else if (comparison) {
            DrawComparison(plot, *comparison);
        } else {
            error = "no comparison across Eps to draw";
            return false;
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const QString failure =
            WritePicture(plot, file.kind == PlotKind::Svg ? PictureFormat::Svg : PictureFormat::Png,
                         buffer, size.width, size.height, ScaleOf(size));
        if (!failure.isEmpty()) {
            error = failure.toStdString();
            return false;
        }
        file.bytes.assign(buffer.data().constData(),
                          static_cast<std::size_t>(buffer.data().size()));
    }
    return true;
}
