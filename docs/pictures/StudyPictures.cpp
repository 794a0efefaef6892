// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures of the windows off screen, from the real windows: the main window after
// its search on the initial texts; then the study window: the golden section at step 6,
// followed; the parabola method at a step with its parabola; the convergence with the lengths;
// the Fibonacci method at its last step, its kept point at the middle and the new one δ to its
// right; Brent's method at a parabolic step, the parabola through x, w and v. Run by
// scripts/doc-pictures.sh.
//
//   korvane_study_pictures [FOLDER [--as-placed]]
//
// --as-placed keeps the size and place that the window takes on the screen, to look at its
// layout there; without it the window is drawn at the size the README shows.
#include "study/StudyWindow.h"
#include "view/StudyFromRun.h"
#include "window/UKorvane.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStyleHints>

#include <cstdio>

namespace {

bool Said(const QString& path, const QString& error) {
    std::printf("%s %s%s\n", error.isEmpty() ? "wrote" : "could not write", qPrintable(path),
                error.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + error));
    return error.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korvane::InstallQtTranslations();
    // A text cursor that does not blink is drawn the same however long the drawing takes.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    korvane::TMainForm form(',');
    korvane::MainForm = &form;
    form.show();
    form.btnRun->click();
    QApplication::processEvents();
    const QString main = folder + QStringLiteral("/window.png");
    bool saved = Said(main, form.grab().save(main, "PNG") ? QString() : QStringLiteral("PNG"));
    form.OpenStudyWindow(korvane::MethodCard(korvane::MethodId::Golden).column);
    korvane::StudyWindow& study = *form.StudyWindowShown();
    if (!(argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--as-placed")))
        study.resize(1240, 860);
    study.GoToStep(6);
    QApplication::processEvents();
    const QString window = folder + QStringLiteral("/study.png");
    saved =
        Said(window, study.grab().save(window, "PNG") ? QString() : QStringLiteral("PNG")) && saved;
    const QString convergence = folder + QStringLiteral("/convergence.png");
    saved = Said(convergence, study.ExportConvergence(convergence)) && saved;
    study.SelectMethod(static_cast<int>(korvane::StudyIndex(korvane::MethodId::Parabola)));
    study.GoToStep(2);
    QApplication::processEvents();
    const QString parabola = folder + QStringLiteral("/parabola.png");
    saved = Said(parabola, study.ExportPlot(parabola)) && saved;
    study.SelectMethod(static_cast<int>(korvane::StudyIndex(korvane::MethodId::Fibonacci)));
    study.GoToStep(12);
    QApplication::processEvents();
    const QString fibonacci = folder + QStringLiteral("/fibonacci.png");
    saved = Said(fibonacci, study.ExportPlot(fibonacci)) && saved;
    study.SelectMethod(static_cast<int>(korvane::StudyIndex(korvane::MethodId::Brent)));
    study.GoToStep(3);
    QApplication::processEvents();
    const QString brent = folder + QStringLiteral("/brent.png");
    saved = Said(brent, study.ExportPlot(brent)) && saved;
    return saved ? 0 : 1;
}
