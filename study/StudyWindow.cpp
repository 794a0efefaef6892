// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/StudyWindow.h"

#include "files/SaveWhole.h"
#include "formula/Formula.h"
#include "plot/PlotColours.h"
#include "plot/StudyPlot.h"
#include "report/ReportDocument.h"
#include "report/ReportText.h"
#include "study/AboutKorvane.h"
#include "study/AccessibleWindow.h"
#include "study/ComparePanel.h"
#include "study/ReportDialog.h"
#include "study/StudyWorker.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"
#include "words/StudyWords.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>
#include <variant>
#include <vector>

namespace korvane {

namespace {

constexpr int kStepMilliseconds = 1000;
// the progress of a run in hand is shown anew no more often than this
constexpr int kProgressMilliseconds = 100;
constexpr QSize kWindowSize(1240, 800);
// as large as it is placed where the screen has room: the plots and tables take any height
constexpr QSize kPlacedSize(1240, 1000);

// "Итоги": the method, u, J(u), the steps, why it stopped, the rate, the theory and a note.
constexpr int kResultColumns = 8;
// the room of a table's row above and below its line of text
constexpr int kRowRoom = 8;

// The formats of the exports, as the save dialog offers them.
struct SaveFormat {
    const char* filter;
    const char* suffix;
};
// The first entry of a list is the dialog's default format, so no list may be empty.
const std::vector<SaveFormat> kPictureFormats = {{"PNG (*.png)", "png"}, {"SVG (*.svg)", "svg"}};
const std::vector<SaveFormat> kStepsFormats = {{"CSV (*.csv)", "csv"}};
const std::vector<SaveFormat> kReportFormats = {{"PDF (*.pdf)", "pdf"},
                                                {"XHTML (*.html *.htm)", "html"}};

// J as the main window's description writes it: the function field's text for J's own run.
constexpr const char* kJText = "u^5 - (2/3)u^3 - 3u +6";

constexpr const char* kStaleText = "Прогон устарел: нажмите «Поиск»";

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// lines that wrap need the height they have at the width they are given
void FitLegendHeight(QWidget& legend) {
    const int height = std::max(0, legend.layout()->heightForWidth(legend.width()));
    if (height == legend.minimumHeight())
        return;
    legend.setMinimumHeight(height);
    // a splitter tells no layout above it that its least size has changed
    for (QWidget* holder = legend.parentWidget(); holder; holder = holder->parentWidget())
        if (qobject_cast<QSplitter*>(holder))
            holder->updateGeometry();
}

// as a plot's description and a file's name write a number
QString Number(double value, char separator) {
    // With a comma as separator 2.5 becomes 2,5 and 1234567 becomes 1,23457e+06.
    return QString::number(value, 'g', 6).replace(QLatin1Char('.'), QChar::fromLatin1(separator));
}

// The text broken at spaces into lines no wider than width, where it can be.
QString Wrapped(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    // Each word joins the last line while it fits and opens a new one otherwise. With room for 10
    // equally wide letters, "один два три" becomes "один два" and "три", for the whole would take
    // 12.
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (!lines.isEmpty() &&
            metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines.join(QLatin1Char('\n'));
}

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    return button;
}

} // namespace

// The selected method's steps: "Шаг" and "Правило", then a column per number the method has,
// at 6 significant digits, with all 17 in the tooltip and in a copy.
class StudyStepsModel final : public QAbstractTableModel {
public:
    static constexpr int kTextColumns = 2;

    using QAbstractTableModel::QAbstractTableModel;

    void Show(const StudyMethod* method, char separator) {
        beginResetModel();
        method_ = method;
        separator_ = separator;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !method_ ? 0 : static_cast<int>(method_->steps.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid()
                   ? 0
                   : kTextColumns + (method_ ? static_cast<int>(method_->columns.size()) : 0);
    }
    // A cell's text: the number at 6 significant digits, or with full at 17.
    QString Cell(int row, int column, bool full) const {
        const StudyStep step = method_->steps.At(static_cast<std::size_t>(row), StepParts::Texts);
        if (column < kTextColumns)
            return Utf8(column == 0 ? step.phase : step.rule);
        const auto at = static_cast<std::size_t>(column - kTextColumns);
        if (at >= step.numbers.size() || !step.numbers[at])
            return Utf8(method_->columns[at].missing);
        return Utf8(full ? FullNumber(*step.numbers[at], separator_)
                         : ShortNumber(*step.numbers[at], separator_));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!method_)
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return Cell(index.row(), index.column(), role == Qt::ToolTipRole);
        if (role == Qt::TextAlignmentRole && index.column() >= kTextColumns)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        if (section < kTextColumns) {
            if (role == Qt::ToolTipRole)
                return {};
            return section == 0 ? QStringLiteral("Шаг") : QStringLiteral("Правило");
        }
        if (!method_)
            return {};
        const StepColumn& column =
            method_->columns[static_cast<std::size_t>(section - kTextColumns)];
        return Utf8(role == Qt::DisplayRole ? column.header : column.tip);
    }

private:
    const StudyMethod* method_ = nullptr;
    char separator_ = ',';
};

// A run as the window shows it, made whole off the GUI thread: the run, its model, the values the
// plots take, what the report takes, and the lines under the row.
struct StudyShownRun {
    // the run until the model takes it over
    RunResult run;
    std::optional<std::string> function;
    std::string a;
    std::string b;
    FunctionValues values;
    StudyModel model;
    ReportRun report;
    QStringList lines;
    bool notUnimodal = false;
};

namespace {

// The formula as read and the run's messages, as the lines under the row show them.
QStringList RunLinesOf(const RunResult& run, const std::optional<std::string>& function,
                       char separator) {
    QStringList lines;
    if (!run.formulaText.empty()) {
        lines << QStringLiteral("f(u) = ") + Utf8(run.formulaText);
        // f′ and f″ as formulas, where the grammar can write them
        const auto parsed = Formula::Parse(function.value_or(""), separator);
        if (const Formula* formula = std::get_if<Formula>(&parsed)) {
            const auto derivatives = formula->DerivativeTexts();
            if (derivatives[0])
                lines << QStringLiteral("f′(u) = ") + Utf8(*derivatives[0]);
            if (derivatives[1])
                lines << QStringLiteral("f″(u) = ") + Utf8(*derivatives[1]);
        }
    }
    if (run.message)
        lines << Utf8(*run.message);
    // the check's line: why the methods did not run, that they ran all the same, or that the
    // minimum lies at an end
    if (run.symbol == FunctionSymbol::F && (!run.unimodalByCheck || run.monotoneByCheck) &&
        run.report.size() > 1)
        lines << Utf8(run.report[1]);
    return lines;
}

// What the window shows of the run, each part where the watch has not cancelled it. The model
// takes the run over last, so that a long run is never held twice.
void Prepare(StudyShownRun& shown, char separator, const RunWatch& watch) {
    shown.report =
        ReportRunOf(shown.run, shown.function, shown.a, shown.b, separator, kStudyWindowMethods);
    shown.lines = RunLinesOf(shown.run, shown.function, separator);
    shown.notUnimodal = shown.run.end == RunEnd::NotUnimodal;
    if (watch.Cancelled())
        return;
    shown.values = ValuesOf(shown.function, separator);
    shown.model = StudyFromRun(std::make_shared<const RunResult>(std::move(shown.run)), separator,
                               shown.values);
    SetTypedSegment(shown.model, shown.a, shown.b);
}

} // namespace

StudyWindow::StudyWindow(QWidget* parent) : QWidget(parent, Qt::Window), values_(JWhereDefined) {
    ReportAsWindow(*this);
    worker_ = new StudyWorker(this);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMilliseconds);
    connect(progressTimer_, &QTimer::timeout, this, &StudyWindow::ShowProgress);
    BuildControls();
}

// The job in hand reads the window's run in place: it ends first. The widgets outlive the model,
// which the steps table reads in place.
StudyWindow::~StudyWindow() {
    worker_->Stop();
    steps_->Show(nullptr, separator_);
}

void StudyWindow::BuildControls() {
    setObjectName(QStringLiteral("StudyWindow"));
    setAccessibleName(QStringLiteral("Ход методов"));
    setWindowTitle(QStringLiteral("Ход методов"));
    resize(kWindowSize);

    auto* methodLabel = new QLabel(QStringLiteral("Метод:"), this);
    methodBox = new QComboBox(this);
    methodBox->setAccessibleName(QStringLiteral("Метод"));
    methodLabel->setBuddy(methodBox);
    followBox = new QCheckBox(QStringLiteral("Следить за шагом"), this);
    followBox->setAccessibleName(followBox->text());
    followBox->setChecked(true);
    fitButton = MakeButton(QStringLiteral("Вписать график"), this);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(methodLabel);
    methodRow->addWidget(methodBox, 1);
    methodRow->addWidget(followBox);
    methodRow->addWidget(fitButton);

    plotJ = new QCustomPlot(this);
    plotJ->setAccessibleName(QStringLiteral("График J"));
    ZoomAxesApart(*plotJ);
    plotJ->setMinimumSize(320, 240);
    // a stop of Tab, where the step keys and Space act
    plotJ->setFocusPolicy(Qt::StrongFocus);
    FollowPalette(*plotJ);

    firstButton = MakeButton(QStringLiteral("В начало"), this);
    backButton = MakeButton(QStringLiteral("Назад"), this);
    forwardButton = MakeButton(QStringLiteral("Вперёд"), this);
    lastButton = MakeButton(QStringLiteral("В конец"), this);
    playButton = MakeButton(QStringLiteral("Пуск"), this);
    speedBox = new QComboBox(this);
    speedBox->setAccessibleName(QStringLiteral("Скорость показа"));
    for (const auto& [text, factor] :
         {std::pair{"0,5 шага в секунду", 0.5}, std::pair{"1 шаг в секунду", 1.0},
          std::pair{"2 шага в секунду", 2.0}, std::pair{"5 шагов в секунду", 5.0}})
        speedBox->addItem(QString::fromUtf8(text), factor);
    speedBox->setCurrentIndex(1);
    stepSlider = new QSlider(Qt::Horizontal, this);
    stepSlider->setAccessibleName(QStringLiteral("Шаг"));
    stepSlider->setPageStep(1);
    auto* stepRow = new QHBoxLayout;
    for (QWidget* control : {static_cast<QWidget*>(firstButton), static_cast<QWidget*>(backButton),
                             static_cast<QWidget*>(forwardButton),
                             static_cast<QWidget*>(lastButton), static_cast<QWidget*>(playButton)})
        stepRow->addWidget(control);
    stepRow->addStretch(1);
    // beside the slider, so that the row of buttons fits a narrow window
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(stepSlider, 1);
    sliderRow->addWidget(speedBox);

    currentStepLabel = new QLabel(this);
    currentStepLabel->setAccessibleDescription(QStringLiteral("Текущий шаг"));
    currentStepLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    currentStepLabel->setWordWrap(true);
    QFont bold = currentStepLabel->font();
    bold.setBold(true);
    currentStepLabel->setFont(bold);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(methodRow);
    leftLayout->addWidget(plotJ, 1);
    leftLayout->addLayout(stepRow);
    leftLayout->addLayout(sliderRow);
    leftLayout->addWidget(currentStepLabel);

    steps_ = new StudyStepsModel(this);
    stepsTable = new QTableView(this);
    stepsTable->setAccessibleName(QStringLiteral("Шаги"));
    stepsTable->setModel(steps_);
    stepsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stepsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stepsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stepsTable->setWordWrap(false);
    // Tab leaves the table; the arrows move in it
    stepsTable->setTabKeyNavigation(false);
    stepsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stepsTable->horizontalHeader()->setStretchLastSection(true);
    stepsTable->setTextElideMode(Qt::ElideNone);
    stepsTable->installEventFilter(this);

    convergencePlot = new QCustomPlot(this);
    convergencePlot->setAccessibleName(QStringLiteral("Сходимость"));
    ZoomAxesApart(*convergencePlot);
    // lower than the plot of the function: its legend stands under it, and on a screen of 768
    // lines the window must hold both with a student's variant too
    convergencePlot->setMinimumSize(320, 140);
    fitConvergenceButton = new QPushButton(QStringLiteral("Вписать график"), this);
    fitConvergenceButton->setAccessibleName(QStringLiteral("Вписать график сходимости"));
    convergencePlot->setFocusPolicy(Qt::StrongFocus);
    FollowPalette(*convergencePlot, [this] { PaintLegendSamples(); });
    convergenceLegend = new QWidget(this);
    convergenceLegend->setAccessibleName(QStringLiteral("Легенда сходимости"));
    new QVBoxLayout(convergenceLegend);
    convergenceLegend->layout()->setContentsMargins(0, 0, 0, 0);
    convergenceLegend->layout()->setSpacing(2);

    resultsTable = new QTableWidget(kStudyMethods, kResultColumns, this);
    resultsTable->setAccessibleName(QStringLiteral("Итоги"));
    resultsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Метод"), QStringLiteral("Точка минимума (u)"),
         QStringLiteral("Минимум (J(u))"), QStringLiteral("Число шагов"),
         QStringLiteral("Причина остановки"), QStringLiteral("Скорость"), QStringLiteral("Теория"),
         QStringLiteral("Примечание")});
    resultsTable->verticalHeader()->hide();
    resultsTable->setTabKeyNavigation(false);
    resultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultsTable->setWordWrap(false);
    resultsTable->setTextElideMode(Qt::ElideNone);
    resultsTable->horizontalHeader()->setStretchLastSection(true);
    FitRowHeights();

    savePlotButton = MakeButton(QStringLiteral("Сохранить график…"), this);
    saveConvergenceButton = MakeButton(QStringLiteral("Сохранить график сходимости…"), this);
    saveStepsButton = MakeButton(QStringLiteral("Сохранить шаги (CSV)…"), this);
    auto* exportRow = new QHBoxLayout;
    // beside the exports, where its text changes no other control's place: it takes the room
    // that is left, and no more
    progressLabel = new QLabel(this);
    progressLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    exportRow->addWidget(progressLabel, 1);
    exportRow->addWidget(savePlotButton);
    exportRow->addWidget(saveConvergenceButton);
    exportRow->addWidget(saveStepsButton);

    auto* stepsBox = new QWidget(this);
    auto* stepsLayout = new QVBoxLayout(stepsBox);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    auto* stepsLabel = new QLabel(QStringLiteral("Шаги"), this);
    stepsLabel->setBuddy(stepsTable);
    stepsLayout->addWidget(stepsLabel);
    stepsLayout->addWidget(stepsTable, 1);
    auto* convergenceBox = new QWidget(this);
    auto* convergenceLayout = new QVBoxLayout(convergenceBox);
    convergenceLayout->setContentsMargins(0, 0, 0, 0);
    auto* convergenceRow = new QHBoxLayout;
    convergenceRow->addWidget(new QLabel(QStringLiteral("Сходимость"), this));
    convergenceRow->addStretch(1);
    convergenceRow->addWidget(fitConvergenceButton);
    convergenceLayout->addLayout(convergenceRow);
    convergenceLayout->addWidget(convergencePlot, 1);
    convergenceLayout->addWidget(convergenceLegend);

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(stepsBox);
    right->addWidget(convergenceBox);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // the legend under the convergence wraps into fewer lines on a wider right side, so that
    // a screen of 768 lines holds every method's entry
    right->setMinimumWidth(420);
    split->setSizes({560, 640});
    right->setSizes({280, 440});

    linesBox_ = new QWidget(this);
    linesLayout_ = new QVBoxLayout(linesBox_);
    linesLayout_->setContentsMargins(0, 0, 0, 0);
    anywayButton = MakeButton(QStringLiteral("Всё равно искать"), this);
    anywayButton->hide();
    auto* anywayRow = new QHBoxLayout;
    anywayRow->addWidget(anywayButton);
    anywayRow->addStretch(1);

    // the run's numbers, or in their place the line that says they are stale
    runPages_ = new QStackedWidget(this);
    auto* numbers = new QWidget(runPages_);
    auto* numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    numbersLayout->addWidget(split, 1);
    numbersLayout->addWidget(resultsTable);
    runPages_->addWidget(numbers);
    staleLabel = new QLabel(QString::fromUtf8(kStaleText), runPages_);
    staleLabel->setAccessibleName(staleLabel->text());
    staleLabel->setAlignment(Qt::AlignCenter);
    staleLabel->setWordWrap(true);
    QFont large = staleLabel->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    staleLabel->setFont(large);
    runPages_->addWidget(staleLabel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildVariantRow());
    layout->addWidget(linesBox_);
    layout->addLayout(anywayRow);
    layout->addWidget(runPages_, 1);
    layout->addLayout(exportRow);

    connect(searchButton, &QPushButton::clicked, this, &StudyWindow::Search);
    for (QLineEdit* field : {functionEdit, aEdit, bEdit, epsEdit, deltaEdit})
        connect(field, &QLineEdit::returnPressed, this, &StudyWindow::Search);
    connect(anywayButton, &QPushButton::clicked, this, &StudyWindow::SearchAnyway);
    connect(cancelButton, &QPushButton::clicked, this, &StudyWindow::Cancel);
    player_ = new QTimer(this);
    connect(player_, &QTimer::timeout, this, &StudyWindow::PlayStep);
    connect(methodBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!moving_ && index >= 0)
            SelectMethod(index);
    });
    // the whole range at once; following the steps would take it away again
    connect(fitButton, &QPushButton::clicked, this, [this] {
        followBox->setChecked(false);
        ShowStep(StepView::Whole);
    });
    connect(followBox, &QCheckBox::toggled, this, [this](bool follow) {
        if (follow)
            ShowStep(StepView::Follow);
    });
    // a view the user moves is theirs until they ask to follow again
    connect(plotJ, &QCustomPlot::mouseWheel, this, [this] { followBox->setChecked(false); });
    connect(plotJ, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        if (event->buttons() & Qt::LeftButton)
            followBox->setChecked(false);
    });
    connect(fitConvergenceButton, &QPushButton::clicked, this, [this] {
        FitConvergence(*convergencePlot);
        convergencePlot->replot();
    });
    connect(firstButton, &QPushButton::clicked, this, [this] { GoToStep(0); });
    connect(backButton, &QPushButton::clicked, this, [this] { GoToStep(step_ - 1); });
    connect(forwardButton, &QPushButton::clicked, this, [this] { GoToStep(step_ + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { GoToStep(StepCount() - 1); });
    connect(playButton, &QPushButton::clicked, this, &StudyWindow::TogglePlay);
    connect(speedBox, &QComboBox::currentIndexChanged, this, [this] {
        player_->setInterval(
            static_cast<int>(kStepMilliseconds / speedBox->currentData().toDouble()));
    });
    player_->setInterval(kStepMilliseconds);
    connect(stepSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!moving_)
            GoToStep(value);
    });
    connect(stepsTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!moving_ && current.isValid())
                    GoToStep(current.row());
            });
    for (QPushButton* button : {savePlotButton, saveConvergenceButton, saveStepsButton})
        connect(button, &QPushButton::clicked, this, [this, button] { AskAndSave(button); });
    for (QLineEdit* field : {functionEdit, aEdit, bEdit, epsEdit, deltaEdit})
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (filling_)
                return;
            if (Running())
                editedInRun_ = true;
            MarkStale();
        });
    BuildKeys();
    SetTabChain();
    compareEpsButton = MakeButton(QStringLiteral("Сравнение по Eps…"), this);
    exportRow->addWidget(compareEpsButton);
    setTabOrder(saveStepsButton, compareEpsButton);
    comparePanel = new ComparePanel(this);
    connect(compareEpsButton, &QPushButton::clicked, this, [this] {
        comparePanel->SetVariant(lastTexts_, lastA_, lastB_, separator_);
        comparePanel->show();
        comparePanel->raise();
        comparePanel->activateWindow();
    });
    exportRow->addWidget(BuildReport());
    setTabOrder(compareEpsButton, reportButton);
}

QLayout* StudyWindow::BuildVariantRow() {
    auto* row = new QHBoxLayout;
    const auto field = [&](const QString& label, const QString& name, int stretch) {
        auto* edit = new QLineEdit(this);
        edit->setAccessibleName(name);
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        row->addWidget(text);
        row->addWidget(edit, stretch);
        return edit;
    };
    functionEdit = field(QStringLiteral("f(u) ="), QStringLiteral("f(u)"), 4);
    aEdit = field(QStringLiteral("a"), QStringLiteral("a"), 1);
    bEdit = field(QStringLiteral("b"), QStringLiteral("b"), 1);
    epsEdit = field(QStringLiteral("Eps"), QStringLiteral("Eps"), 1);
    deltaEdit = field(QStringLiteral("δ"), QStringLiteral("δ"), 1);
    searchButton = MakeButton(QStringLiteral("Поиск"), this);
    row->addWidget(searchButton);
    cancelButton = MakeButton(QStringLiteral("Отмена"), this);
    cancelButton->setEnabled(false);
    row->addWidget(cancelButton);
    return row;
}

void StudyWindow::OpenRun(const RunResult& run, const QString& a, const QString& b, char separator,
                          int methodIndex) {
    // the main window's run takes the place of whatever was in hand
    worker_->Stop();
    EndJob(QString());
    separator_ = separator;
    openingFunction_ = QString::fromUtf8(kJText);
    openingEps_ = QStringLiteral("0") + QChar::fromLatin1(separator) + QStringLiteral("01");
    filling_ = true;
    functionEdit->setText(openingFunction_);
    aEdit->setText(a);
    bEdit->setText(b);
    epsEdit->setText(openingEps_);
    deltaEdit->clear();
    filling_ = false;
    showsOpenedRun_ = true;
    lastA_ = a;
    lastB_ = b;
    lastTexts_ = {};
    speedBox->setItemText(0, QStringLiteral("0") + QChar::fromLatin1(separator) +
                                 QStringLiteral("5 шага в секунду"));
    method_ = methodIndex;
    // the main window's run, made on the GUI thread as the main window makes it, with the
    // methods that the main window does not show
    StudyShownRun shown{run, std::nullopt, a.toStdString(), b.toStdString(), {}, {}, {}, {}, false};
    AddMethods(shown.run, kStudyWindowMethods, separator, MethodDetail::Steps);
    const RunWatch uncancelled;
    Prepare(shown, separator, uncancelled);
    ShowVariant(shown);
}

// Reads the fields and decides whether J itself or a typed formula is searched. Text typed by hand
// counts as a formula even if it equals the opening text, because isModified() is then true.
void StudyWindow::Search() {
    VariantTexts texts;
    // J's own run while the field holds its opening text untouched; anything typed is a formula
    if (functionEdit->text() != openingFunction_ || functionEdit->isModified())
        texts.function = functionEdit->text().toStdString();
    // the opening Eps with no δ: J's own Eps and δ, exactly the main window's numbers
    if (epsEdit->text() != openingEps_ || !deltaEdit->text().isEmpty()) {
        texts.eps = epsEdit->text().toStdString();
        texts.delta = deltaEdit->text().toStdString();
    }
    RunVariant(aEdit->text(), bEdit->text(), texts);
}

// Repeats the last run, not what the fields hold, with the anyway mark set. RunVariant keeps these
// texts, so the comparison and the report go on with the same mark.
void StudyWindow::SearchAnyway() {
    VariantTexts texts = lastTexts_;
    texts.anyway = true;
    RunVariant(lastA_, lastB_, texts);
}

// The run and all that is made of it go on the worker; the GUI thread takes the run once whole.
// A search while a job is in hand cancels that job instead: searches never queue.
void StudyWindow::RunVariant(const QString& a, const QString& b, const VariantTexts& texts) {
    if (Running()) {
        Cancel();
        return;
    }
    auto shown = std::make_shared<StudyShownRun>();
    shown->function = texts.function;
    shown->a = a.toStdString();
    shown->b = b.toStdString();
    const char separator = separator_;
    editedInRun_ = false;
    worker_->Start(
        [shown, texts, separator](RunWatch& watch) {
            const PlainInputTexts inputs(shown->a, shown->b);
            PlainResultTable table;
            PlainReport report;
            PlainMessageOutput messages;
            SearchRunIO io{inputs, table, report, messages, separator, true};
            io.methods = kStudyWindowMethods;
            io.watch = &watch;
            shown->run = VariantRun(io, texts);
            if (!watch.Cancelled())
                Prepare(*shown, separator, watch);
        },
        [this, shown, a, b, texts](StudyWorker::Outcome outcome) {
            if (outcome != StudyWorker::Outcome::Done) {
                EndJob(Utf8(outcome == StudyWorker::Outcome::Cancelled ? kStudyRunCancelled
                                                                       : kStudyOutOfMemory));
                emit RunEnded();
                return;
            }
            EndJob(QString());
            lastA_ = a;
            lastB_ = b;
            lastTexts_ = texts;
            showsOpenedRun_ = false;
            ShowVariant(*shown);
            // the row was edited while the run went on: its numbers are not the row's
            if (editedInRun_)
                MarkStale();
            emit RunEnded();
        });
    BeginJob();
}

void StudyWindow::ShowVariant(StudyShownRun& shown) {
    for (QLabel* line : lines_)
        delete line;
    lines_.clear();
    for (const QString& line : shown.lines)
        AddRunLine(line);
    anywayButton->setVisible(shown.notUnimodal);
    linesBox_->setVisible(!lines_.isEmpty());
    values_ = std::move(shown.values);
    ShowRun(std::move(shown.model), method_);
    reportRun_ = std::move(shown.report);
    EnableReport();
}

bool StudyWindow::Running() const {
    return worker_->Running();
}

void StudyWindow::Cancel() {
    if (!Running())
        return;
    worker_->Cancel();
    // the job ends at its next evaluation, or once the part it is in is done
    progressLabel->setText(QStringLiteral("Отмена…"));
}

// While a job is in hand, the controls that would start another are off, and "Поиск" cancels.
void StudyWindow::BeginJob() {
    SetPlaying(false);
    for (QPushButton* button : {anywayButton, reportButton, saveStepsButton, compareEpsButton})
        button->setEnabled(false);
    cancelButton->setEnabled(true);
    progressLabel->setText(Utf8(StudyProgressText(nullptr, 0)));
    progressTimer_->start();
}

void StudyWindow::EndJob(const QString& status) {
    progressTimer_->stop();
    cancelButton->setEnabled(false);
    anywayButton->setEnabled(true);
    compareEpsButton->setEnabled(true);
    saveStepsButton->setEnabled(!Stale());
    EnableReport();
    progressLabel->setText(status);
}

void StudyWindow::ShowProgress() {
    const RunWatch* watch = worker_->Watch();
    if (!watch || watch->Cancelled())
        return;
    progressLabel->setText(
        Utf8(StudyProgressText(watch->method.load(std::memory_order_relaxed),
                               watch->evaluations.load(std::memory_order_relaxed))));
}

void StudyWindow::AddRunLine(const QString& text) {
    auto* line = new QLabel(text, linesBox_);
    // a screen reader hears a label's name only
    line->setAccessibleName(text);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linesLayout_->addWidget(line);
    lines_.push_back(line);
}

QStringList StudyWindow::RunLines() const {
    QStringList texts;
    for (const QLabel* line : lines_)
        texts.push_back(line->text());
    return texts;
}

// Puts a whole new model into the window. The timer, the table and the handler of the method box,
// which all read model_, are kept still while it changes; SelectMethod then draws the first step.
void StudyWindow::ShowRun(StudyModel model, int methodIndex) {
    SetPlaying(false);
    // the steps table reads the model in place: let it go before the model changes
    steps_->Show(nullptr, model.separator);
    model_ = std::move(model);
    setWindowTitle(Utf8(model_.title));
    plotJ->setAccessibleName(QStringLiteral("График ") + Utf8(model_.functionName));
    resultsTable->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("Минимум (") +
                                                                  Utf8(model_.functionName) +
                                                                  QStringLiteral("(u))")));
    // Clearing and refilling the box changes its current index, which must not select a method in
    // a half-filled window.
    moving_ = true;
    methodBox->clear();
    for (const StudyMethod& method : model_.methods)
        methodBox->addItem(Utf8(method.header));
    moving_ = false;
    FillResults();
    // The order is fixed: the curves fill the plot's legend, ShowLegendUnder moves its entries
    // below, and DescribeConvergence reads the labels made there.
    DrawConvergence(*convergencePlot, model_);
    ShowLegendUnder(*convergencePlot, *convergenceLegend);
    convergencePlot->replot();
    DescribeConvergence();
    ShowNumbers(true);
    SelectMethod(methodIndex);
}

// Any index is brought into range, so -3 gives the first method. The new method starts at step 0,
// with its range whole unless the view follows the steps; a view kept from another method is not
// reused.
void StudyWindow::SelectMethod(int methodIndex) {
    SetPlaying(false);
    method_ = std::clamp(methodIndex, 0, kStudyMethods - 1);
    moving_ = true;
    methodBox->setCurrentIndex(method_);
    // the box is narrower than the longer names where the window is narrow
    methodBox->setToolTip(methodBox->currentText());
    // The pointer leads into model_ and stays good until ShowRun replaces it.
    steps_->Show(&model_.methods[static_cast<std::size_t>(method_)], model_.separator);
    FitStepColumns();
    // A shorter range can push the slider to another value; moving_ keeps that from reaching
    // GoToStep. A method without steps gets the range 0 to 0.
    stepSlider->setRange(0, std::max(0, StepCount() - 1));
    moving_ = false;
    step_ = 0;
    ShowStep(followBox->isChecked() ? StepView::Follow : StepView::Whole);
}

void StudyWindow::FitStepColumns() {
    const StudyMethod& method = model_.methods[static_cast<std::size_t>(method_)];
    const QFontMetrics cells(stepsTable->font());
    const QFontMetrics headers(stepsTable->horizontalHeader()->font());
    constexpr int kPadding = 12;
    // the widest phase and rule of the method: the rules are few, and the longest phase is the
    // widest
    int rule = headers.horizontalAdvance(QStringLiteral("Правило"));
    std::string longest;
    std::unordered_set<std::string> rules;
    for (std::size_t i = 0; i < method.steps.size(); ++i) {
        const StudyStep step = method.steps.At(i, StepParts::Texts);
        if (step.phase.size() > longest.size())
            longest = step.phase;
        if (rules.insert(step.rule).second)
            rule = std::max(rule, cells.horizontalAdvance(Utf8(step.rule)));
    }
    const int phase = std::max(headers.horizontalAdvance(QStringLiteral("Шаг")),
                               method.steps.empty() ? 0 : cells.horizontalAdvance(Utf8(longest)));
    stepsTable->setColumnWidth(0, phase + kPadding);
    stepsTable->setColumnWidth(1, rule + kPadding);
    const int number = cells.horizontalAdvance(QStringLiteral("-0,00000·10⁻⁰⁰"));
    for (std::size_t i = 0; i < method.columns.size(); ++i)
        stepsTable->setColumnWidth(
            StudyStepsModel::kTextColumns + static_cast<int>(i),
            std::max(number, headers.horizontalAdvance(Utf8(method.columns[i].header))) + kPadding);
}

// The tables' rows as high as a line of their font and its room, and the results as high as their
// header, a row per method and, when the texts are wider than the window, the scroll bar under
// them.
void StudyWindow::FitRowHeights() {
    for (QTableView* table : {stepsTable, static_cast<QTableView*>(resultsTable)}) {
        QHeaderView& rows = *table->verticalHeader();
        rows.setDefaultSectionSize(
            std::max(rows.minimumSectionSize(), table->fontMetrics().height() + kRowRoom));
    }
    resultsTable->setFixedHeight(
        resultsTable->horizontalHeader()->sizeHint().height() +
        kStudyMethods * resultsTable->verticalHeader()->defaultSectionSize() +
        resultsTable->horizontalScrollBar()->sizeHint().height() + 2 * resultsTable->frameWidth());
}

int StudyWindow::StepCount() const {
    return static_cast<int>(model_.methods[static_cast<std::size_t>(method_)].steps.size());
}

// The common way for the user and the timer to change the step. A number out of range is held to
// the nearest end, so callers pass step_ - 1 or step_ + 1 unchecked: with 12 steps, forward from
// 11 asks for 12 and gets 11.
void StudyWindow::GoToStep(int step) {
    if (StepCount() == 0)
        return;
    const int wanted = std::clamp(step, 0, StepCount() - 1);
    // Nothing is redrawn when the step, the slider and the table's row already agree; when one of
    // them differs, ShowStep lines them up again.
    if (wanted == step_ && stepSlider->value() == wanted &&
        stepsTable->currentIndex().row() == wanted)
        return;
    step_ = wanted;
    ShowStep(StepViewNow());
}

StepView StudyWindow::StepViewNow() const {
    return followBox->isChecked() ? StepView::Follow : StepView::Keep;
}

void StudyWindow::ShowStep(StepView view) {
    const StudyMethod& method = model_.methods[static_cast<std::size_t>(method_)];
    moving_ = true;
    stepSlider->setValue(step_);
    if (StepCount() > 0) {
        const QModelIndex row = steps_->index(step_, 0);
        stepsTable->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        stepsTable->scrollTo(row);
    }
    moving_ = false;
    QString line;
    if (model_.searched && !method.ran)
        line = QStringLiteral("метод не выполнялся: прогон окончился раньше");
    else if (StepCount() > 0)
        line = Utf8(method.steps.At(static_cast<std::size_t>(step_), StepParts::Texts).currentText);
    if (!method.fault.empty() && step_ == StepCount() - 1)
        line += QStringLiteral("; затем ") + Utf8(method.fault);
    currentStepLabel->setText(line);
    // a label's name is all a screen reader hears of it
    currentStepLabel->setAccessibleName(line);
    UpdateStepButtons();
    DrawMethodAtStep(*plotJ, model_, values_, method_, static_cast<std::size_t>(step_), view);
    plotJ->replot();
    DescribeFunctionPlot();
}

void StudyWindow::UpdateStepButtons() {
    const bool back = step_ > 0;
    const bool forward = step_ + 1 < StepCount();
    // play stays on at the last step while the timer still runs, so the button can pause it until
    // SetPlaying stops it.
    const bool play = forward || player_->isActive();
    // A step button about to be disabled under the focus would pass it on down the chain, to a
    // control that takes the step keys back; the slider goes on taking them.
    QWidget* focus = focusWidget();
    if ((!back && (focus == firstButton || focus == backButton)) ||
        (!forward && (focus == forwardButton || focus == lastButton)) ||
        (!play && focus == playButton))
        stepSlider->setFocus(Qt::OtherFocusReason);
    firstButton->setEnabled(back);
    backButton->setEnabled(back);
    forwardButton->setEnabled(forward);
    lastButton->setEnabled(forward);
    playButton->setEnabled(play);
}

void StudyWindow::FillResults() {
    for (int row = 0; row < kStudyMethods; ++row) {
        const StudyMethod& method = model_.methods[static_cast<std::size_t>(row)];
        QString note;
        if (!method.fault.empty())
            note = Utf8(method.fault);
        else if (!method.ran && model_.searched)
            note = QStringLiteral("не выполнялся");
        else if (method.outside)
            note = QStringLiteral("u вне отрезка");
        const bool shown = method.ran || !model_.searched;
        const QStringList cells = {Utf8(method.header),
                                   Utf8(method.resultCells[0]),
                                   Utf8(method.resultCells[1]),
                                   Utf8(method.resultCells[2]),
                                   Utf8(method.endText),
                                   method.ran ? Utf8(method.rateText) : QString(),
                                   shown ? Utf8(method.theoryText) : QString(),
                                   note};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setForeground(column == 0
                                    ? QBrush(OnPalette(MethodColour(method), ColourUse::Text,
                                                       resultsTable->palette()))
                                    : QBrush());
            item->setToolTip(Utf8(method.closingLine));
            resultsTable->setItem(row, column, item);
        }
    }
    resultsTable->resizeColumnsToContents();
}

void StudyWindow::TogglePlay() {
    SetPlaying(!player_->isActive());
}

// Starts or stops the playback and can be called in either state. At the last step a start is
// turned into a stop, so the timer does not run with nothing left to play.
void StudyWindow::SetPlaying(bool playing) {
    if (playing && step_ + 1 >= StepCount())
        playing = false;
    if (playing)
        player_->start();
    else
        player_->stop();
    const QString text = playing ? QStringLiteral("Пауза") : QStringLiteral("Пуск");
    playButton->setText(text);
    playButton->setAccessibleName(text);
    UpdateStepButtons();
}

// Stops on arriving at the last step, without waiting for one more tick to find out.
void StudyWindow::PlayStep() {
    GoToStep(step_ + 1);
    if (step_ + 1 >= StepCount())
        SetPlaying(false);
}

// Returns an empty string when the file is written and otherwise the text of the error, as
// ExportConvergence and ExportSteps do.
QString StudyWindow::ExportPlot(const QString& path, const PictureOptions& options) {
    return ExportPicture(*plotJ, PlotTitle(), path, options);
}

QString StudyWindow::ExportConvergence(const QString& path, const PictureOptions& options) {
    return ExportPicture(*convergencePlot, ConvergenceTitle(), path, options);
}

QString StudyWindow::Segment() const {
    return QStringLiteral("[") + Number(model_.a, separator_) + QStringLiteral("; ") +
           Number(model_.b, separator_) + ']';
}

QString StudyWindow::PlotTitle() const {
    const StudyMethod& method = model_.methods[static_cast<std::size_t>(method_)];
    return Utf8(method.header) + QStringLiteral(" на ") + Segment() + QStringLiteral(", ") +
           currentStepLabel->text();
}

QString StudyWindow::ConvergenceTitle() const {
    return QStringLiteral("Сходимость методов на ") + Segment() + QStringLiteral(": ") +
           Utf8(model_.errorHeader) + QStringLiteral(" по числу вычислений");
}

QString StudyWindow::ProposedName(const QPushButton* button) const {
    const StudyMethod& method = model_.methods[static_cast<std::size_t>(method_)];
    const QString name = Utf8(method.shortName);
    const QString segment = Number(model_.a, separator_) + '_' + Number(model_.b, separator_);
    if (button == saveConvergenceButton)
        return QStringLiteral("сходимость_") + segment;
    if (button == saveStepsButton)
        return QStringLiteral("шаги_") + name + '_' + segment;
    if (button == reportButton)
        return QStringLiteral("отчёт_") + segment;
    return name + '_' + segment + QStringLiteral("_шаг-") + QString::number(step_);
}

// The picture is drawn with a title on top, and the convergence with its legend in it again,
// laid out no narrower than the legend's longest line, so that none is cut.
QString StudyWindow::ExportPicture(QCustomPlot& plot, const QString& title, const QString& path,
                                   const PictureOptions& options) {
    // The format goes by the extension, and any other name is refused before the plot is touched.
    const bool png = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    if (!png && !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return QStringLiteral("ожидается файл .png или .svg: ") + path;
    const bool legend = &plot == convergencePlot && convergenceLegend->isVisible();
    // A PNG with a size chosen gets it; an SVG, or default options, take the size on the screen.
    const QSize size = png && options.size.isValid() ? options.size : OnScreenSize(plot);
    // 192 dots per inch give a scale of 2: the same pixels hold half as much layout, drawn twice
    // as large.
    double scale = png ? options.dotsPerInch / 96.0 : 1.0;

    QCPLayoutGrid& layout = *plot.plotLayout();
    if (legend) {
        // ShowLegendUnder took the legend out of the plot's layout; it is lent back here for the
        // length of the drawing.
        const int row = layout.rowCount();
        layout.addElement(row, 0, plot.legend);
        layout.setRowStretchFactor(row, 0.001);
        plot.legend->setVisible(true);
        // The width needed grows with the scale. At 1200 pixels and scale 2 a legend 800 wide
        // would need 1600, so the scale falls to 1200 / 800 = 1.5.
        const int widest = plot.legend->minimumOuterSizeHint().width();
        if (widest * scale > size.width())
            scale = static_cast<double>(size.width()) / widest;
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    // The title wraps in layout units, before scaling: 1920 pixels at scale 2 leave 960, less a
    // margin of 16, so 944.
    auto* heading = new QCPTextElement(
        &plot, Wrapped(title, QFontMetrics(font), static_cast<int>(size.width() / scale) - 16),
        font);
    layout.insertRow(0);
    layout.addElement(0, 0, heading);
    // So small a stretch leaves the row its least height and gives the rest to the plot.
    layout.setRowStretchFactor(0, 0.001);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error = WritePicture(plot, png ? PictureFormat::Png : PictureFormat::Svg, buffer,
                                 size.width(), size.height(), scale);
    // From here the plot is put back as it was, whether or not the writing failed, so errors are
    // returned only after it. take() releases the legend for later use, while remove() deletes the
    // heading, which exists for this picture alone.
    if (legend) {
        layout.take(plot.legend);
        plot.legend->setVisible(false);
    }
    layout.remove(heading);
    layout.simplify();
    plot.replot();
    if (error.isEmpty() && png && options.dotsPerInch != 96) {
        // the resolution, for the programs that place the picture at its size in inches
        QImage image = QImage::fromData(bytes, "PNG");
        // An inch is 0.0254 metres: 300 dots per inch give 11811.
        const int dotsPerMetre = qRound(options.dotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        // Emptied and rewound, or the second PNG would follow the first in the same buffer.
        bytes.clear();
        buffer.seek(0);
        if (!image.save(&buffer, "PNG"))
            error = QStringLiteral("не записать PNG");
    }
    if (error.isEmpty())
        error = SaveWhole(path, bytes);
    if (!error.isEmpty())
        return QStringLiteral("не записать ") + path + QStringLiteral(": ") + error;
    return QString();
}

// As the plot stands on the screen, the convergence with the legend under it.
QSize StudyWindow::OnScreenSize(const QCustomPlot& plot) const {
    // The legend is a widget of its own, so its height is added: a plot of 600 × 300 with a legend
    // 60 high gives 600 × 360.
    if (&plot == convergencePlot && convergenceLegend->isVisible())
        return {plot.width(), plot.height() + convergenceLegend->height()};
    return plot.size();
}

QString StudyWindow::ExportSteps(const QString& path) {
    if (Running())
        return Utf8(kStudyRunInHand);
    StartSteps(path, false);
    return QString();
}

// The worker reads the run shown in place, which nothing changes while a job is in hand, and
// writes the file only where it was not cancelled by then.
void StudyWindow::StartSteps(const QString& path, bool asked) {
    auto error = std::make_shared<QString>();
    worker_->Start(
        [this, error, path, method = method_](RunWatch& watch) {
            const std::string text = StepsCsv(model_, method);
            if (watch.Cancelled())
                return;
            if (const QString saved = SaveWhole(path, QByteArray::fromStdString(text));
                !saved.isEmpty())
                *error = QStringLiteral("не записать ") + path + QStringLiteral(": ") + saved;
        },
        [this, error, path, asked](StudyWorker::Outcome outcome) {
            if (outcome == StudyWorker::Outcome::OutOfMemory)
                *error = Utf8(kStudyOutOfMemory);
            const bool cancelled = outcome == StudyWorker::Outcome::Cancelled;
            EndJob(cancelled ? Utf8(kStudyExportCancelled) : QString());
            TellExport(path, *error, cancelled, asked);
        });
    BeginJob();
}

// How an export ended, and where it was asked for in a dialog, a warning of what went wrong
// or the folder to propose next.
void StudyWindow::TellExport(const QString& path, const QString& error, bool cancelled,
                             bool asked) {
    emit ExportEnded(path, error, cancelled);
    if (!asked || cancelled)
        return;
    if (!error.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    saveFolder_ = QFileInfo(path).absolutePath();
}

// Gives tab-separated lines with numbers at full precision, which paste into a spreadsheet as
// cells. The rows can come in the order they were selected, hence the sort.
QString StudyWindow::SelectedStepsText() const {
    QList<int> rows;
    for (const QModelIndex& index : stepsTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < steps_->columnCount(); ++column)
            cells.push_back(steps_->Cell(row, column, true));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

// Watches the widgets that BuildControls and BuildKeys hand to it. Returning true ends the event
// here; what falls through goes on to the widget as usual.
bool StudyWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stepsTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedStepsText());
        return true;
    }
    // Space plays and pauses where no control of its own wants it
    if ((watched == plotJ || watched == stepSlider) && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier) {
            TogglePlay();
            return true;
        }
    }
    // The splitter above gives the plot and its legend no more than their least height, which
    // for lines that wrap is the height at the width they have.
    if (watched == convergenceLegend && event->type() == QEvent::Resize)
        FitLegendHeight(*convergenceLegend);
    // the plots draw no focus of their own
    if (watched == plotJ || watched == convergencePlot) {
        // The frame is taken away only if it is still around the plot that loses the focus, not if
        // it has moved to the other one.
        if (event->type() == QEvent::FocusIn)
            plotFocus_->setWidget(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::FocusOut && plotFocus_->widget() == watched)
            plotFocus_->setWidget(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// Must be kept in step with BuildKeys: a key bound there and missing here would no longer reach a
// text field.
bool IsStepKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
           key == Qt::Key_End || key == Qt::Key_Plus || key == Qt::Key_Equal ||
           key == Qt::Key_Minus;
}

// Fields and tables move and type with the step keys; a combo box chooses its first and last
// item with Home and End.
bool TakesBack(const QWidget* focus, int key) {
    // focus may be null, as with no widget focused; qobject_cast then gives null and the answer is
    // false.
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractItemView*>(focus) ||
        qobject_cast<const QAbstractSpinBox*>(focus))
        return IsStepKey(key);
    if (qobject_cast<const QComboBox*>(focus))
        return key == Qt::Key_Home || key == Qt::Key_End;
    return false;
}

} // namespace

bool StudyWindow::event(QEvent* event) {
    // once every widget has the new colours or font: the methods' names in the results readable
    // on the colours, the tables and the legend fitted to the font
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(
            this, [this] { FillResults(); }, Qt::QueuedConnection);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this,
            [this] {
                FitRowHeights();
                FitStepColumns();
                resultsTable->resizeColumnsToContents();
                FitLegendHeight(*convergenceLegend);
            },
            Qt::QueuedConnection);
    if (event->type() == QEvent::ShortcutOverride &&
        TakesBack(focusWidget(), static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void StudyWindow::hideEvent(QHideEvent* event) {
    SetPlaying(false);
    // closed, not minimised: its comparison's window, and a comparison that runs, go with it,
    // and so does a job in hand
    if (!event->spontaneous()) {
        comparePanel->close();
        if (Running()) {
            worker_->Stop();
            EndJob(Utf8(kStudyRunCancelled));
        }
    }
    QWidget::hideEvent(event);
}

void StudyWindow::BuildKeys() {
    const auto bind = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // the steps' keys, while the steps are shown
    const auto stepTo = [this](auto where) {
        return [this, where] {
            if (!Stale())
                GoToStep(where());
        };
    };
    bind(QKeySequence(Qt::Key_Left), stepTo([this] { return step_ - 1; }));
    bind(QKeySequence(Qt::Key_Right), stepTo([this] { return step_ + 1; }));
    bind(QKeySequence(Qt::Key_Home), stepTo([] { return 0; }));
    bind(QKeySequence(Qt::Key_End), stepTo([this] { return StepCount() - 1; }));
    for (const int key : {Qt::Key_Plus, Qt::Key_Equal})
        bind(QKeySequence(key), [this] { ZoomPlot(0.8); });
    bind(QKeySequence(Qt::Key_Minus), [this] { ZoomPlot(1.25); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    // Escape cancels a job in hand, else closes the window
    bind(QKeySequence(Qt::Key_Escape), [this] {
        if (Running())
            Cancel();
        else
            close();
    });
    bind(QKeySequence(Qt::Key_F1), [this] { OpenGuide(this); });
    // in the window's menu, so that the row of buttons still fits a small screen
    auto* about = new QAction(QStringLiteral("О программе…"), this);
    connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    plotFocus_ = new QFocusFrame(this);
    for (QWidget* watched : {static_cast<QWidget*>(plotJ), static_cast<QWidget*>(convergencePlot),
                             static_cast<QWidget*>(stepSlider), convergenceLegend})
        watched->installEventFilter(this);
}

// The order of the window's reading: the row, the method and its plot, the steps, the
// convergence, the results, the exports and the report.
void StudyWindow::SetTabChain() {
    const QList<QWidget*> chain = {functionEdit,
                                   aEdit,
                                   bEdit,
                                   epsEdit,
                                   deltaEdit,
                                   searchButton,
                                   cancelButton,
                                   anywayButton,
                                   methodBox,
                                   followBox,
                                   fitButton,
                                   plotJ,
                                   firstButton,
                                   backButton,
                                   forwardButton,
                                   lastButton,
                                   playButton,
                                   speedBox,
                                   stepSlider,
                                   stepsTable,
                                   fitConvergenceButton,
                                   convergencePlot,
                                   resultsTable,
                                   savePlotButton,
                                   saveConvergenceButton,
                                   saveStepsButton};
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void StudyWindow::ZoomPlot(double factor) {
    if (Stale())
        return;
    // as the wheel does: a view the user moves is theirs
    followBox->setChecked(false);
    QCPAxisRect* rect = plotJ->axisRect();
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        // Zooms the directions and axes that the wheel would, and no others.
        if (!rect->rangeZoom().testFlag(orientation))
            continue;
        // About the centre, 0 to 10 with a factor of 0.8 becomes 1 to 9.
        for (QCPAxis* axis : rect->rangeZoomAxes(orientation))
            axis->scaleRange(factor, axis->range().center());
    }
    plotJ->replot();
}

// Looks for free room around the main window, side by side in a fixed order, and takes the first
// part that can hold this window at its minimum size. Where none can, the window goes to the
// screen's top left corner and may cover the main one.
void StudyWindow::PlaceBeside(const QWidget& mainWindow) {
    constexpr int kGap = 8;
    const QRect main = mainWindow.frameGeometry();
    // this window's frame, taken to be the main window's
    const QRect client = mainWindow.geometry();
    // How far the title bar and borders stand out on each side. setGeometry places the area
    // without them, so they are taken off the room below.
    const QMargins frame(client.left() - main.left(), client.top() - main.top(),
                         main.right() - client.right(), main.bottom() - client.bottom());
    const QRect screen = mainWindow.screen()->availableGeometry();
    const QSize least = minimumSizeHint();
    // the free parts of the screen to the right of the main window, to its left, under it and
    // above it, in this order
    const QRect sides[] = {
        QRect(QPoint(main.right() + 1 + kGap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(main.left() - 1 - kGap, screen.bottom())),
        QRect(QPoint(screen.left(), main.bottom() + 1 + kGap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), main.top() - 1 - kGap)),
    };
    // A QRect's right() and bottom() are its last pixels, hence the + 1 and - 1 in the sides: with
    // the main window ending at pixel 999 the room starts at 1008, with 8 pixels free between.
    for (std::size_t side = 0; side < std::size(sides); ++side) {
        const QRect room = sides[side].marginsRemoved(frame);
        if (room.width() < least.width() || room.height() < least.height())
            continue;
        // No larger than the room, so the upper limits of the clamps below do not fall under the
        // lower ones.
        const QSize size = kPlacedSize.boundedTo(room.size());
        QPoint at = room.topLeft();
        // With the main window's top at 300, a room from 0 to 1039 and a height of 1000, the top
        // becomes 1040 - 1000 = 40.
        if (side < 2) {
            // next to the main window, as level with it as the height allows
            at.setY(std::clamp(client.top(), room.top(), room.bottom() + 1 - size.height()));
            // To the left of the main window the room's right edge is the near one.
            if (side == 1)
                at.setX(room.right() + 1 - size.width());
        } else {
            at.setX(std::clamp(client.left(), room.left(), room.right() + 1 - size.width()));
            if (side == 3)
                at.setY(room.bottom() + 1 - size.height());
        }
        setGeometry(QRect(at, size));
        return;
    }
    const QRect room = screen.marginsRemoved(frame);
    setGeometry(QRect(room.topLeft(), kPlacedSize.boundedTo(room.size())));
}

// Does nothing once a run of this window's own has replaced the opened one, whose texts are meant
// here.
void StudyWindow::OpenedTextsChanged() {
    if (showsOpenedRun_)
        MarkStale();
}

// The page shown is itself the state; there is no flag that could differ from it.
bool StudyWindow::Stale() const {
    return runPages_->currentWidget() == staleLabel;
}

// The model and the kept report stay in memory, merely hidden and disabled; the next ShowRun
// brings the numbers back.
void StudyWindow::MarkStale() {
    SetPlaying(false);
    ShowNumbers(false);
}

void StudyWindow::ShowNumbers(bool shown) {
    runPages_->setCurrentIndex(shown ? 0 : 1);
    if (!shown) {
        // they belong to the run that is stale
        linesBox_->hide();
        anywayButton->hide();
    }
    for (QPushButton* button : {savePlotButton, saveConvergenceButton})
        button->setEnabled(shown);
    saveStepsButton->setEnabled(shown && !Running());
    EnableReport();
}

namespace {

// A legend entry's sample: the curve's line, with its point where it has one.
QPixmap LegendSample(const QCPAbstractPlottable& plottable) {
    QPixmap sample(32, 16);
    sample.fill(Qt::transparent);
    QCPPainter painter(&sample);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(plottable.pen());
    // The sample is 32 by 16: the line runs at half its height with 2 pixels left at each end, and
    // the point sits in its middle.
    painter.drawLine(QLineF(2, 8, 30, 8));
    if (const auto* graph = qobject_cast<const QCPGraph*>(&plottable);
        graph && !graph->scatterStyle().isNone()) {
        graph->scatterStyle().applyTo(&painter, plottable.pen());
        graph->scatterStyle().drawShape(&painter, QPointF(16, 8));
    }
    return sample;
}

} // namespace

// The plot's own legend takes the width of its longest line and cuts it where the plot is
// narrower: its entries go under the plot as lines that wrap.
void StudyWindow::ShowLegendUnder(QCustomPlot& plot, QWidget& legend) {
    qDeleteAll(legend.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    ColourNow(plot);
    int entries = 0;
    for (int i = 0; i < plot.legend->itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i));
        if (!item)
            continue;
        auto* entry = new QWidget(&legend);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        auto* sample = new QLabel(entry);
        sample->setPixmap(LegendSample(*item->plottable()));
        sample->setProperty("korvaneLegendItem", i);
        sample->setAlignment(Qt::AlignTop);
        HideFromScreenReaders(*sample);
        auto* text = new QLabel(item->plottable()->name(), entry);
        text->setAccessibleName(text->text());
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(sample);
        row->addWidget(text, 1);
        legend.layout()->addWidget(entry);
        ++entries;
    }
    legend.setVisible(plot.legend->visible() && entries > 0);
    FitLegendHeight(legend);
    plot.legend->setVisible(false);
    if (plot.plotLayout()->hasElement(1, 0) && plot.plotLayout()->element(1, 0) == plot.legend) {
        plot.plotLayout()->take(plot.legend);
        plot.plotLayout()->simplify();
    }
}

// The samples in the plot's colours again.
void StudyWindow::PaintLegendSamples() {
    for (QLabel* sample : convergenceLegend->findChildren<QLabel*>()) {
        const QVariant index = sample->property("korvaneLegendItem");
        if (!index.isValid())
            continue;
        if (auto* item =
                qobject_cast<QCPPlottableLegendItem*>(convergencePlot->legend->item(index.toInt())))
            sample->setPixmap(LegendSample(*item->plottable()));
    }
}

void StudyWindow::DescribeFunctionPlot() {
    const StudyMethod& method = model_.methods[static_cast<std::size_t>(method_)];
    const QString name = Utf8(model_.functionName);
    QString text = QStringLiteral("График ") + name + QStringLiteral("(u)");
    if (!model_.searched) {
        plotJ->setAccessibleDescription(text + QStringLiteral(": пуст, методы не выполнялись"));
        return;
    }
    text += QStringLiteral(" на [") + Number(model_.a, separator_) + QStringLiteral("; ") +
            Number(model_.b, separator_) + QStringLiteral("], ") + Utf8(method.header) +
            QStringLiteral(", ") + currentStepLabel->text();
    if (StepCount() > 0) {
        const StudyStep step = method.steps.At(static_cast<std::size_t>(step_), StepParts::Points);
        if (step.kept)
            text += QStringLiteral("; отрезок [") + Number((*step.kept)[0], separator_) +
                    QStringLiteral("; ") + Number((*step.kept)[1], separator_) + ']';
        for (const StudyPoint& point : step.points) {
            const QString label = Utf8(point.label);
            text +=
                QStringLiteral("; ") + label + QStringLiteral(" = ") + Number(point.x, separator_);
            if (point.j)
                text += QStringLiteral(", ") + name + '(' + label + QStringLiteral(") = ") +
                        Number(*point.j, separator_);
        }
    }
    plotJ->setAccessibleDescription(text);
}

void StudyWindow::DescribeConvergence() {
    const QString name = Utf8(model_.functionName);
    QString text = QStringLiteral("Сходимость: ") + Utf8(model_.errorHeader) +
                   QStringLiteral(" по числу вычислений ") + name + QStringLiteral(", ") + name +
                   QStringLiteral("′ и ") + name + QStringLiteral("″, шкала логарифмическая");
    if (!model_.searched)
        text += QStringLiteral("; пусто, методы не выполнялись");
    if (!model_.convergenceNote.empty())
        text += QStringLiteral("; ") + Utf8(model_.convergenceNote);
    // The samples are labels too, but hold a pixmap and no text, so the check passes them over.
    for (const QLabel* entry : convergenceLegend->findChildren<QLabel*>())
        if (!entry->text().isEmpty())
            text += QStringLiteral("; ") + entry->text();
    convergencePlot->setAccessibleDescription(text);
}

namespace {

// Asks in a file dialog of the given formats, in the folder saved into last and under a name that
// says what the file holds; the path comes back with the extension `named` gives it for the
// chosen format, or empty where the user cancelled or would not replace a file of that name.
QString AskSavePath(QWidget* parent, const QString& title, const std::vector<SaveFormat>& formats,
                    const QString& folder, const QString& proposed,
                    const std::function<QString(const QString&, const QString&)>& named) {
    QStringList filters;
    for (const SaveFormat& format : formats)
        filters << QString::fromUtf8(format.filter);
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    // Finds the extension of a filter by its text; an unknown filter gets the first format's.
    const auto suffixOf = [&](const QString& filter) {
        for (const SaveFormat& format : formats)
            if (filter == QString::fromUtf8(format.filter))
                return QString::fromUtf8(format.suffix);
        return QString::fromUtf8(formats.front().suffix);
    };
    // The dialog adds this by itself to a name without an extension; the connection keeps it in
    // line with the filter chosen.
    dialog.setDefaultSuffix(suffixOf(filters.front()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().front();
    const QString path = named(chosen, suffixOf(dialog.selectedNameFilter()));
    // the dialog asked about replacing the name it was given, not the one with the extension
    if (path != chosen && QFileInfo::exists(path) &&
        QMessageBox::question(parent, parent->windowTitle(),
                              QStringLiteral("Файл ") + path +
                                  QStringLiteral(" уже есть. Заменить его?")) != QMessageBox::Yes)
        return {};
    return path;
}

} // namespace

void StudyWindow::AskAndSave(QPushButton* button) {
    const bool steps = button == saveStepsButton;
    const QString path = AskSavePath(this, button->text(), steps ? kStepsFormats : kPictureFormats,
                                     saveFolder_, ProposedName(button), PathWithExtension);
    if (path.isEmpty())
        return;
    PictureOptions options;
    if (!steps && path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        PictureSizeDialog sizes(
            OnScreenSize(button == saveConvergenceButton ? *convergencePlot : *plotJ), this);
        if (sizes.exec() != QDialog::Accepted)
            return;
        options = sizes.Options();
    }
    if (steps) {
        if (!Running())
            StartSteps(path, true);
        return;
    }
    const QString error = button == saveConvergenceButton ? ExportConvergence(path, options)
                                                          : ExportPlot(path, options);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    saveFolder_ = QFileInfo(path).absolutePath();
}

// "Отчёт…", and the dialog that asks who hands the report in.
QPushButton* StudyWindow::BuildReport() {
    reportButton = MakeButton(QStringLiteral("Отчёт…"), this);
    reportButton->setEnabled(false);
    reportDialog = new ReportDialog(this);
    connect(reportButton, &QPushButton::clicked, this, &StudyWindow::AskAndSaveReport);
    return reportButton;
}

// Only a run that got to the methods has something to report, a stale one nothing, and none
// while a job is in hand.
void StudyWindow::EnableReport() {
    reportButton->setEnabled(!reportRun_.results.empty() && !Stale() && !Running());
}

QString StudyWindow::ExportReport(const QString& path) {
    const std::optional<ReportFormat> format = ReportFormatOfName(path.toStdString());
    if (!format)
        return QStringLiteral("отчёт пишется в файл .pdf, .html или .htm: ") + path;
    if (Running())
        return Utf8(kStudyRunInHand);
    StartReport(path, *format, false);
    return QString();
}

// The comparison and the report's texts are made on the worker, which reads the run shown in
// place: nothing changes it while a job is in hand. The file is written on the GUI thread, whose
// plots draw the report's pictures, and only where the job was not cancelled.
void StudyWindow::StartReport(const QString& path, ReportFormat format, bool asked) {
    // the window's six methods compared over the list of "Сравнение по Eps", 10^-1 to 10^-7
    // unless edited there, for the run shown
    std::vector<std::string> list = SplitEpsList(comparePanel->epsEdit->text().toStdString());
    if (list.empty())
        list.assign(kDefaultComparisonEps.begin(), kDefaultComparisonEps.end());
    struct Made {
        EpsComparison comparison;
        ReportContent content;
    };
    auto made = std::make_shared<Made>();
    const ReportStudent student{reportDialog->studentEdit->text().toStdString(),
                                reportDialog->groupEdit->text().toStdString(),
                                reportDialog->variantNumberEdit->text().toStdString()};
    worker_->Start(
        [this, made, list = std::move(list), student, texts = lastTexts_,
         segment = SegmentTexts{lastA_.toStdString(), lastB_.toStdString()},
         separator = separator_](RunWatch& watch) {
            made->comparison =
                CompareAcrossEps(texts, segment, list, separator, {}, kStudyWindowMethods, &watch);
            if (!watch.Cancelled())
                made->content = MakeReport(model_, reportRun_, student, &made->comparison);
        },
        [this, made, path, format, asked](StudyWorker::Outcome outcome) {
            QString error;
            if (outcome == StudyWorker::Outcome::Done)
                error = SaveReport(path, format, made->content, model_, values_);
            else if (outcome == StudyWorker::Outcome::OutOfMemory)
                error = Utf8(kStudyOutOfMemory);
            const bool cancelled = outcome == StudyWorker::Outcome::Cancelled;
            EndJob(cancelled ? Utf8(kStudyReportCancelled) : QString());
            TellExport(path, error, cancelled, asked);
        });
    BeginJob();
}

void StudyWindow::AskAndSaveReport() {
    if (reportDialog->exec() != QDialog::Accepted)
        return;
    // a name that ends in a report's extension is written as that kind; any other gets the
    // chosen format's
    const auto named = [](const QString& chosen, const QString& suffix) {
        if (ReportFormatOfName(QFileInfo(chosen).fileName().toStdString()))
            return chosen;
        return chosen + (chosen.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
               suffix;
    };
    const QString path = AskSavePath(this, reportButton->text(), kReportFormats, saveFolder_,
                                     ProposedName(reportButton), named);
    if (path.isEmpty() || Running())
        return;
    // the name ends in a report's extension by now
    StartReport(path, ReportFormatOfName(path.toStdString()).value_or(ReportFormat::Pdf), true);
}

// Gives a path the suffix unless it already ends in one of the same kind. With suffix png, "a.svg"
// stays, and ExportPicture then writes SVG by that name; "a" and "a." become "a.png". A dot within
// a number is no extension: "0_2.5" becomes "0_2.5.png".
QString PathWithExtension(const QString& path, const QString& suffix) {
    const auto known = [&](const std::vector<SaveFormat>& formats) {
        return std::any_of(formats.begin(), formats.end(), [&](const SaveFormat& format) {
            return suffix.compare(QString::fromUtf8(format.suffix), Qt::CaseInsensitive) == 0;
        });
    };
    // png and svg belong to the pictures; a suffix of no picture goes to the steps, so "a.png"
    // with csv becomes "a.png.csv".
    const std::vector<SaveFormat>& kind = known(kPictureFormats) ? kPictureFormats : kStepsFormats;
    const QString name = QFileInfo(path).fileName();
    for (const SaveFormat& format : kind)
        if (name.endsWith(QLatin1Char('.') + QString::fromUtf8(format.suffix), Qt::CaseInsensitive))
            return path;
    return path + (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + suffix;
}

} // namespace korvane
