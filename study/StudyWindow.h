// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/StudyModel.h"

#include <QWidget>

#include <cstddef>

class QComboBox;
class QCustomPlot;
class QLabel;
class QPushButton;
class QSlider;
class QTableView;
class QTableWidget;
class QTimer;

namespace korvane {

class StudyStepsModel;

// "Ход методов": one run's methods step by step. The plot of J with the selected method at the
// current step, the steps table, the controls that move through the steps, the convergence of
// all four methods and their results. An ordinary window beside the main one.
class StudyWindow : public QWidget {
    Q_OBJECT

public:
    explicit StudyWindow(QWidget* parent = nullptr);
    ~StudyWindow() override;
    StudyWindow(const StudyWindow&) = delete;
    StudyWindow& operator=(const StudyWindow&) = delete;

    // Shows the run, at the first step of the method (0 to 3).
    void ShowRun(StudyModel model, int methodIndex);
    void SelectMethod(int methodIndex);
    void GoToStep(int step);
    int MethodIndex() const { return method_; }
    int Step() const { return step_; }
    int StepCount() const;
    const StudyModel& Model() const { return model_; }

    // The exports; each returns an empty text, or what went wrong.
    QString ExportPlot(const QString& path);
    QString ExportConvergence(const QString& path);
    QString ExportSteps(const QString& path) const;
    // The selected rows of the steps table, a line each, the cells joined by TAB.
    QString SelectedStepsText() const;

    QComboBox* methodBox;
    QCustomPlot* plotJ;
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
    QTableWidget* resultsTable;
    QPushButton* savePlotButton;
    QPushButton* saveConvergenceButton;
    QPushButton* saveStepsButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowStep(bool keepView);
    void FillResults();
    void TogglePlay();
    void PlayStep();
    void SetPlaying(bool playing);
    void AskAndSave(QPushButton* button);

    StudyModel model_;
    StudyStepsModel* steps_;
    QTimer* player_;
    int method_ = 0;
    int step_ = 0;
    bool moving_ = false;
};

} // namespace korvane
