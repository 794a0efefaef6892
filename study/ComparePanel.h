// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/CompareEps.h"
#include "run/Objectives.h"
#include "run/VariantRun.h"

#include <QElapsedTimer>
#include <QWidget>

#include <atomic>
#include <cstddef>

class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;

namespace korvane {

// "Сравнение по Eps": the methods on one variant and segment, run once for each Eps of a list, as
// a table of methods × Eps and a plot of the evaluations against lg Eps. A window of its own. The
// runs go on a worker thread, so that a long comparison leaves the window free to cancel it.
class ComparePanel : public QWidget {
    Q_OBJECT

public:
    explicit ComparePanel(QWidget* parent = nullptr);
    ~ComparePanel() override;
    ComparePanel(const ComparePanel&) = delete;
    ComparePanel& operator=(const ComparePanel&) = delete;

    // The variant and the segment's texts that "Сравнить" compares, as the last search used them.
    void SetVariant(const VariantTexts& variant, const QString& a, const QString& b,
                    char separator);
    // "Сравнить": starts the comparison over the list's Eps; "Отмена" stops it at the next
    // evaluation, leaving out the Eps in hand.
    void Compare();
    void Cancel();
    bool Running() const { return worker_ != nullptr; }
    const EpsComparison& Comparison() const { return comparison_; }

    QLineEdit* epsEdit;
    QPushButton* compareButton;
    QPushButton* cancelButton;
    // the progress while a comparison runs, else how the last one ended
    QLabel* statusLabel;
    QTableWidget* table;
    QCustomPlot* plot;

signals:
    // A comparison has ended, whole or cancelled, and its numbers are shown.
    void Finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish();
    void ShowProgress();
    void FillTable();
    void StopAndJoin();

    VariantTexts variant_;
    SegmentTexts segment_;
    char separator_ = ',';
    EpsComparison comparison_;
    // the worker's, until it is joined
    EpsComparison result_;
    QElapsedTimer started_;
    QThread* worker_ = nullptr;
    // the cancel that the worker's runs check at each evaluation
    RunWatch watch_;
    std::atomic<std::size_t> done_ = 0;
    std::size_t total_ = 0;
    int generation_ = 0;
};

} // namespace korvane
