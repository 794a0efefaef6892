// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/ComparePanel.h"

#include "plot/ComparePlot.h"
#include "plot/PlotColours.h"
#include "view/CompareFromRun.h"
#include "words/TeachingText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// a comparison that has not ended by then shows its progress
constexpr int kProgressAfterMs = 100;

// The order is that of the table: the header labels and the full rows in FillTable are listed in
// it, so a new column has to be added in all three. The columns from kStepsColumn to kErrorColumn
// are aligned right as numbers, and kCompareColumns has to stay last as the count.
enum CompareColumn {
    kMethodColumn,
    kEpsColumn,
    kStepsColumn,
    kFColumn,
    kDfColumn,
    kD2fColumn,
    kUColumn,
    kFuColumn,
    kErrorColumn,
    kMessageColumn,
    kCompareColumns
};

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// as the steps table writes a number: 6 significant digits, the regional separator
QString Number(std::optional<double> value, char separator) {
    if (!value)
        return {};
    // 0.000012345678 with a comma becomes "1,23457e-05".
    return QString::number(*value, 'g', 6).replace(QLatin1Char('.'), QChar::fromLatin1(separator));
}

QString DefaultEpsList() {
    QStringList texts;
    for (const char* eps : kDefaultComparisonEps)
        texts << QString::fromLatin1(eps);
    return texts.join(QLatin1Char(' '));
}

} // namespace

ComparePanel::ComparePanel(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Сравнение по Eps"));
    epsEdit = new QLineEdit(DefaultEpsList(), this);
    epsEdit->setAccessibleName(QStringLiteral("Список Eps"));
    auto* epsLabel = new QLabel(QStringLiteral("Eps:"), this);
    epsLabel->setBuddy(epsEdit);
    compareButton = new QPushButton(QStringLiteral("Сравнить"), this);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setEnabled(false);
    statusLabel = new QLabel(this);

    table = new QTableWidget(0, kCompareColumns, this);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    plot = new QCustomPlot(this);
    plot->setMinimumHeight(240);
    FollowPalette(*plot);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table);
    split->addWidget(plot);
    split->setSizes({300, 360});

    auto* row = new QHBoxLayout;
    row->addWidget(epsLabel);
    row->addWidget(epsEdit, 1);
    row->addWidget(compareButton);
    row->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(statusLabel);
    layout->addWidget(split, 1);
    resize(960, 720);

    connect(compareButton, &QPushButton::clicked, this, &ComparePanel::Compare);
    connect(epsEdit, &QLineEdit::returnPressed, this, &ComparePanel::Compare);
    connect(cancelButton, &QPushButton::clicked, this, &ComparePanel::Cancel);
    // There are no runs yet; this call only sets the header labels.
    FillTable();
}

// The worker uses this panel's members, so it has to be joined before they are destroyed.
ComparePanel::~ComparePanel() {
    StopAndJoin();
}

// Only stores the values for the next Compare; a worker already started goes on with the copies it
// was given.
void ComparePanel::SetVariant(const VariantTexts& variant, const QString& a, const QString& b,
                              char separator) {
    variant_ = variant;
    segment_ = {a.toStdString(), b.toStdString()};
    separator_ = separator;
}

void ComparePanel::Compare() {
    // Return in the Eps field also leads here and is not stopped by the disabled button.
    if (Running())
        return;
    std::vector<std::string> texts = SplitEpsList(epsEdit->text().toStdString());
    if (texts.empty()) {
        statusLabel->setText(QStringLiteral("Список Eps пуст"));
        return;
    }
    total_ = texts.size();
    done_ = 0;
    // A cancellation of the previous run would otherwise stop the new one at its first check.
    watch_.cancelled = false;
    statusLabel->clear();
    compareButton->setEnabled(false);
    cancelButton->setEnabled(true);
    // the worker writes only its own copy, which the window takes once it has joined it
    worker_ = QThread::create([this, texts = std::move(texts), variant = variant_,
                               segment = segment_, separator = separator_] {
        // the six methods of the study window
        result_ = CompareAcrossEps(
            variant, segment, texts, separator,
            [this](std::size_t done, std::size_t) {
                done_ = done;
                // This runs on the worker's thread, where widgets must not be touched; the queued
                // call runs ShowProgress on the panel's thread.
                QMetaObject::invokeMethod(this, &ComparePanel::ShowProgress, Qt::QueuedConnection);
                // False asks the comparison to stop; the watch passed below lets a method notice
                // the cancellation as well.
                return !watch_.Cancelled();
            },
            kStudyWindowMethods, &watch_);
    });
    worker_->setParent(this);
    // a worker joined already (at a close) may still have its end on the way
    connect(worker_, &QThread::finished, this, [this, generation = ++generation_] {
        // If run 3 was joined by a close and run 4 has been started since, the late signal of run
        // 3 carries 3, does not match 4, and leaves the new worker alone.
        if (generation == generation_)
            Finish();
    });
    // Has to come before the worker starts, since ShowProgress measures from here.
    started_.start();
    // Covers a first Eps that takes long, when no progress call has come from the worker yet.
    QTimer::singleShot(kProgressAfterMs, this, &ComparePanel::ShowProgress);
    worker_->start();
}

// Only asks the worker to stop and does not wait; the buttons change back in Finish.
void ComparePanel::Cancel() {
    watch_.Cancel();
    if (Running())
        statusLabel->setText(QStringLiteral("Отмена…"));
}

void ComparePanel::ShowProgress() {
    // Queued calls can arrive after the end or after a cancellation, where they would overwrite
    // the status text set there.
    if (!Running() || watch_.Cancelled() || started_.elapsed() < kProgressAfterMs)
        return;
    // Shows the Eps being worked on: with 2 of 5 done it says 3. After the last one the minimum
    // keeps it at 5 instead of 6.
    const std::size_t current = std::min(done_.load() + 1, total_);
    statusLabel->setText(QStringLiteral("Eps %1 из %2…").arg(current).arg(total_));
}

// Drops the result and emits nothing, unlike Finish. The thread has to be waited for before it is
// deleted.
void ComparePanel::StopAndJoin() {
    if (!worker_)
        return;
    watch_.Cancel();
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void ComparePanel::Finish() {
    // Both the finished signal and closeEvent lead here; the first to come takes the worker, and
    // the other finds none.
    if (!worker_)
        return;
    // The signal is emitted shortly before the thread has really ended. The wait also makes
    // result_ free to read, as the worker writes it until then.
    worker_->wait();
    worker_->deleteLater();
    worker_ = nullptr;
    comparison_ = std::move(result_);
    result_ = {};
    compareButton->setEnabled(true);
    cancelButton->setEnabled(false);
    // After a cancellation the runs already made are kept and shown, and the text says how many of
    // the total there are.
    statusLabel->setText(comparison_.cancelled ? QStringLiteral("Сравнение отменено: Eps %1 из %2")
                                                     .arg(comparison_.runs.size())
                                                     .arg(total_)
                                               : QString());
    FillTable();
    DrawComparison(*plot, CompareFromRun(comparison_, separator_));
    plot->replot();
    emit Finished();
}

void ComparePanel::FillTable() {
    const QString f = variant_.function ? QStringLiteral("f") : QStringLiteral("J");
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Метод"), QStringLiteral("Eps"), QStringLiteral("Шаги"),
         QStringLiteral("Вычислений ") + f, QStringLiteral("Вычислений ") + f + QStringLiteral("′"),
         QStringLiteral("Вычислений ") + f + QStringLiteral("″"), QStringLiteral("u"),
         f + QStringLiteral("(u)"), QStringLiteral("|u − u*|"), QStringLiteral("Сообщение")});
    // Removes the rows of the previous comparison, so each call builds the table anew from
    // comparison_.
    table->setRowCount(0);
    const auto addRow = [this](const QStringList& cells) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column >= kStepsColumn && column <= kErrorColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item.
            table->setItem(row, column, item);
        }
    };
    for (const EpsRun& run : comparison_.runs) {
        const RunResult& result = run.result;
        const QString eps = Utf8(run.epsText);
        const QString message = Utf8(result.message.value_or(""));
        if (!result.searched) {
            // the run ended before the methods: its message, or why the function is not unimodal
            const QString outcome = result.message             ? message
                                    : result.report.size() > 1 ? Utf8(result.report[1])
                                                               : QString();
            QStringList cells(kCompareColumns);
            cells[kEpsColumn] = eps;
            cells[kMessageColumn] = outcome;
            addRow(cells);
            continue;
        }
        for (const ColumnResult& column : result.columns) {
            // A column without a trace shows its counts as 0, while a missing u, value or error
            // leaves a blank cell.
            const Evaluations evaluations =
                column.trace ? column.trace->evaluations : Evaluations{};
            // The run's message goes only to the methods that failed, so in a run of six with one
            // failure five message cells stay blank.
            addRow({QString::fromUtf8(column.method->header), eps,
                    column.steps ? QString::number(*column.steps) : QString(),
                    QString::number(evaluations.j), QString::number(evaluations.dj),
                    QString::number(evaluations.d2j), Number(column.u, separator_),
                    Number(column.valueAtU, separator_), Number(run.Error(column), separator_),
                    column.failedAt ? message : QString()});
        }
    }
    table->resizeColumnsToContents();
}

void ComparePanel::closeEvent(QCloseEvent* event) {
    // a closed window keeps no worker behind it
    if (Running()) {
        // Finish waits for the worker, so the cancellation has to come first or the close would
        // last until the whole comparison is done. The partial result is then shown and Finished
        // emitted as usual.
        watch_.Cancel();
        Finish();
    }
    QWidget::closeEvent(event);
}

} // namespace korvane
