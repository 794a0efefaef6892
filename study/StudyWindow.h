// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot/StudyPlot.h"
#include "report/ReportContent.h"
#include "run/VariantRun.h"
#include "study/PictureSizeDialog.h"
#include "view/StudyModel.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QFocusFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace korvane {

class ComparePanel;
class ReportDialog;
class StudyStepsModel;
class StudyWorker;
struct StudyShownRun;

// "Ход методов": one run's methods step by step. The student's variant on top (their function,
// segment, Eps and δ, searched anew by "Поиск"), under it the formula as read and the run's
// messages; the plot of the function with the selected method at the current step, the steps
// table, the controls that move through the steps, the convergence of all six methods (the
// main window's four, the Fibonacci and Brent methods) and their results. An ordinary window beside
// the main one.
class StudyWindow : public QWidget {
    Q_OBJECT

public:
    explicit StudyWindow(QWidget* parent = nullptr);
    ~StudyWindow() override;
    StudyWindow(const StudyWindow&) = delete;
    StudyWindow& operator=(const StudyWindow&) = delete;

    // Shows the main window's run of J on the texts a and b with the Fibonacci and Brent methods
    // added, at the first step of the method (0 to 5), with the variant row set to J's own texts.
    void OpenRun(const RunResult& run, const QString& a, const QString& b, char separator,
                 int methodIndex);
    // "Поиск": runs the row's variant with the six methods, traced, and shows it once it has
    // ended; with anyway, the texts of the run that stopped at the check, with the methods run
    // all the same. The run goes on a worker thread; while one is in hand, either cancels it.
    void Search();
    void SearchAnyway();
    // "Отмена": the run, report or export in hand ends at its next evaluation, and leaves the
    // window as it was before it began.
    void Cancel();
    // whether a run, report or export is in hand
    bool Running() const;
    // Shows the run, at the first step of the method (0 to 4).
    void ShowRun(StudyModel model, int methodIndex);
    void SelectMethod(int methodIndex);
    void GoToStep(int step);
    int MethodIndex() const { return method_; }
    int Step() const { return step_; }
    int StepCount() const;
    const StudyModel& Model() const { return model_; }
    // The lines under the variant row: the formula as read and the run's messages.
    QStringList RunLines() const;

    // The exports; each returns an empty text, or what went wrong. A picture has a title (the
    // method, its step and rule, the segment); a PNG the size and resolution of the options, the
    // plot's own size where they give none.
    QString ExportPlot(const QString& path, const PictureOptions& options = {});
    QString ExportConvergence(const QString& path, const PictureOptions& options = {});
    // The steps are made and written on the worker: ExportSteps returns what keeps them from
    // starting, and how they ended comes with ExportEnded. Cancelled, they leave the file as it
    // was.
    QString ExportSteps(const QString& path);
    // Starts the lab report of the run shown by OpenRun or Search, with the student's name,
    // group and variant as the report's dialog holds them and its variant compared across Eps
    // from 10^-1 to 10^-7: PDF or XHTML by the name's extension. Returns what keeps it from
    // starting; how it ended comes with ExportEnded. Cancelled, it leaves the file as it was.
    QString ExportReport(const QString& path);
    // The name that the save dialog proposes for what the button saves: the method, the segment
    // and, for the plot, the step (the report: the segment), without an extension; and the
    // folder it opens in, the one saved into last.
    QString ProposedName(const QPushButton* button) const;
    QString SaveFolder() const { return saveFolder_; }
    // The titles of the pictures.
    QString PlotTitle() const;
    QString ConvergenceTitle() const;
    // The selected rows of the steps table, a line each, the cells joined by TAB.
    QString SelectedStepsText() const;

    QLineEdit* functionEdit;
    QLineEdit* aEdit;
    QLineEdit* bEdit;
    QLineEdit* epsEdit;
    QLineEdit* deltaEdit;
    QPushButton* searchButton;
    QPushButton* cancelButton;
    // the progress of the job in hand, else how the last one ended where it did not end whole;
    // empty otherwise
    QLabel* progressLabel;
    QPushButton* anywayButton;
    QComboBox* methodBox;
    QCustomPlot* plotJ;
    QCheckBox* followBox;
    QPushButton* fitButton;
    QPushButton* firstButton;
    QPushButton* backButton;
    QPushButton* forwardButton;
    QPushButton* lastButton;
    QPushButton* playButton;
    QComboBox* speedBox;
    QSlider* stepSlider;
    QLabel* currentStepLabel;
    QTableView* stepsTable;
    QCustomPlot* convergencePlot;
    QPushButton* fitConvergenceButton;
    QTableWidget* resultsTable;
    QPushButton* savePlotButton;
    QPushButton* saveConvergenceButton;
    QPushButton* saveStepsButton;
    // "Сравнение по Eps…" and its window, which compares the methods on the last search's variant
    QPushButton* compareEpsButton;
    ComparePanel* comparePanel;
    // "Отчёт…" and its dialog, which asks for the student's name, group and variant number
    QPushButton* reportButton;
    ReportDialog* reportDialog;

    // The texts the opened run came from have changed (the main window's fields): its numbers
    // give way to the line that says so, unless the window shows a run of its own row.
    void OpenedTextsChanged();
    // Whether the line "Прогон устарел: нажмите «Поиск»" stands in place of the numbers.
    bool Stale() const;
    // Beside the main window where the screen has room for the whole window, else as large as
    // the screen allows, over part of the main window.
    void PlaceBeside(const QWidget& mainWindow);
    QLabel* staleLabel;
    // the legend of the convergence, under its plot, each entry wrapped to the width there is
    QWidget* convergenceLegend;

signals:
    // A search has ended, shown or cancelled.
    void RunEnded();
    // A report or the steps' export has ended: written (error empty), failed with the error,
    // or cancelled.
    void ExportEnded(const QString& path, const QString& error, bool cancelled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    QLayout* BuildVariantRow();
    void RunVariant(const QString& a, const QString& b, const VariantTexts& texts);
    void ShowVariant(StudyShownRun& shown);
    void BeginJob();
    void EndJob(const QString& status);
    void ShowProgress();
    void StartReport(const QString& path, ReportFormat format, bool asked);
    void StartSteps(const QString& path, bool asked);
    void TellExport(const QString& path, const QString& error, bool cancelled, bool asked);
    void AddRunLine(const QString& text);
    // the view of the step: followed while "Следить за шагом" is on, else as the user left it
    void ShowStep(StepView view);
    StepView StepViewNow() const;
    void FillResults();
    void FitStepColumns();
    void FitRowHeights();
    void TogglePlay();
    void PlayStep();
    void SetPlaying(bool playing);
    void AskAndSave(QPushButton* button);
    QPushButton* BuildReport();
    void EnableReport();
    void AskAndSaveReport();

    void BuildKeys();
    void SetTabChain();
    void ShowNumbers(bool shown);
    void MarkStale();
    void UpdateStepButtons();
    void ZoomPlot(double factor);
    void DescribeFunctionPlot();
    void DescribeConvergence();
    void ShowLegendUnder(QCustomPlot& plot, QWidget& legend);
    void PaintLegendSamples();
    QString ExportPicture(QCustomPlot& plot, const QString& title, const QString& path,
                          const PictureOptions& options);
    QString Segment() const;
    QSize OnScreenSize(const QCustomPlot& plot) const;

    StudyModel model_;
    // what the report takes from the run beyond the model
    ReportRun reportRun_;
    // the function's values at the points of the plot
    FunctionValues values_;
    char separator_ = ',';
    // the row's texts as it opened, which stand for J's own run
    QString openingFunction_;
    QString openingEps_;
    // the texts of the latest run, for "Всё равно искать"
    QString lastA_;
    QString lastB_;
    VariantTexts lastTexts_;
    QWidget* linesBox_;
    QVBoxLayout* linesLayout_;
    QList<QLabel*> lines_;
    StudyStepsModel* steps_;
    QTimer* player_;
    int method_ = 0;
    int step_ = 0;
    bool moving_ = false;

    QStackedWidget* runPages_;
    QFocusFrame* plotFocus_;
    // the row's texts are being set, which is no edit
    bool filling_ = false;
    // a field of the row was edited while a search of it went on
    bool editedInRun_ = false;
    // the window shows the run the main window opened it with, not one of its own row
    bool showsOpenedRun_ = false;
    // where the last export went
    QString saveFolder_;
    // the runs, reports and exports off the GUI thread, and the clock that shows their progress
    StudyWorker* worker_;
    QTimer* progressTimer_;
};

// The path that the save dialog gave, with "." and the chosen format's suffix added where the
// file's name ends in no extension of that kind of export (a picture's .png or .svg, the steps'
// .csv): a name without a point ("2", "1,5"), or whose point does not begin one ("2.5", "a.b").
QString PathWithExtension(const QString& path, const QString& suffix);

} // namespace korvane
