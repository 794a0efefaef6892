// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/StudyWindow.h"

#include "formula/Formula.h"
#include "plot/SaveWhole.h"
#include "plot/StudyPlot.h"
#include "report/ReportDocument.h"
#include "report/ReportText.h"
#include "study/AccessibleWindow.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"
#include "words/StudyWords.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <unordered_set>
#include <variant>
#include <vector>

namespace korvane {

namespace {

constexpr int kStepMilliseconds = 1000;

// "Итоги": the method, u, J(u), the steps, why it stopped, the rate, the theory and a note.
constexpr int kResultColumns = 8;

// The formats of the exports, as the save dialog offers them.
struct SaveFormat {
    const char* filter;
    const char* suffix;
};
const std::vector<SaveFormat> kPictureFormats = {{"PNG (*.png)", "png"}, {"SVG (*.svg)", "svg"}};
const std::vector<SaveFormat> kStepsFormats = {{"CSV (*.csv)", "csv"}};
const std::vector<SaveFormat> kReportFormats = {{"PDF (*.pdf)", "pdf"},
                                                {"XHTML (*.html *.htm)", "html"}};

// J as the main window's description writes it: the function field's text for J's own run.
constexpr const char* kJText = "u^5 - (2/3)u^3 - 3u +6";

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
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
        const StudyStep& step = method_->steps[static_cast<std::size_t>(row)];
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

StudyWindow::StudyWindow(QWidget* parent) : QWidget(parent, Qt::Window), values_(JWhereDefined) {
    ReportAsWindow(*this);
    BuildControls();
}

// The widgets outlive the model, which the steps table reads in place.
StudyWindow::~StudyWindow() {
    steps_->Show(nullptr, separator_);
}

void StudyWindow::BuildControls() {
    setObjectName(QStringLiteral("StudyWindow"));
    setAccessibleName(QStringLiteral("Ход методов"));
    setWindowTitle(QStringLiteral("Ход методов"));
    resize(1240, 800);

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

    firstButton = MakeButton(QStringLiteral("В начало"), this);
    backButton = MakeButton(QStringLiteral("Назад"), this);
    forwardButton = MakeButton(QStringLiteral("Вперёд"), this);
    lastButton = MakeButton(QStringLiteral("В конец"), this);
    playButton = MakeButton(QStringLiteral("Пуск"), this);
    speedBox = new QComboBox(this);
    speedBox->setAccessibleName(QStringLiteral("Скорость"));
    for (const auto& [text, factor] :
         {std::pair{"0,5 шага в секунду", 0.5}, std::pair{"1 шаг в секунду", 1.0},
          std::pair{"2 шага в секунду", 2.0}, std::pair{"5 шагов в секунду", 5.0}})
        speedBox->addItem(QString::fromUtf8(text), factor);
    speedBox->setCurrentIndex(1);
    stepSlider = new QSlider(Qt::Horizontal, this);
    stepSlider->setAccessibleName(QStringLiteral("Шаг"));
    stepSlider->setPageStep(1);
    auto* stepRow = new QHBoxLayout;
    for (QWidget* control :
         {static_cast<QWidget*>(firstButton), static_cast<QWidget*>(backButton),
          static_cast<QWidget*>(forwardButton), static_cast<QWidget*>(lastButton),
          static_cast<QWidget*>(playButton), static_cast<QWidget*>(speedBox)})
        stepRow->addWidget(control);
    stepRow->addStretch(1);

    currentStepLabel = new QLabel(this);
    currentStepLabel->setAccessibleName(QStringLiteral("Текущий шаг"));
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
    leftLayout->addWidget(stepSlider);
    leftLayout->addWidget(currentStepLabel);

    steps_ = new StudyStepsModel(this);
    stepsTable = new QTableView(this);
    stepsTable->setAccessibleName(QStringLiteral("Шаги"));
    stepsTable->setModel(steps_);
    stepsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stepsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stepsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stepsTable->setWordWrap(false);
    stepsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stepsTable->verticalHeader()->setDefaultSectionSize(22);
    stepsTable->horizontalHeader()->setStretchLastSection(true);
    stepsTable->setTextElideMode(Qt::ElideNone);
    stepsTable->installEventFilter(this);

    convergencePlot = new QCustomPlot(this);
    convergencePlot->setAccessibleName(QStringLiteral("Сходимость"));
    ZoomAxesApart(*convergencePlot);
    convergencePlot->setMinimumSize(320, 240);
    fitConvergenceButton = new QPushButton(QStringLiteral("Вписать график"), this);
    fitConvergenceButton->setAccessibleName(QStringLiteral("Вписать график сходимости"));

    resultsTable = new QTableWidget(kStudyMethods, kResultColumns, this);
    resultsTable->setAccessibleName(QStringLiteral("Итоги"));
    resultsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Метод"), QStringLiteral("Точка минимума (u)"),
         QStringLiteral("Минимум (J(u))"), QStringLiteral("Число шагов"),
         QStringLiteral("Причина остановки"), QStringLiteral("Скорость"), QStringLiteral("Теория"),
         QStringLiteral("Примечание")});
    resultsTable->verticalHeader()->hide();
    resultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultsTable->setWordWrap(false);
    resultsTable->setTextElideMode(Qt::ElideNone);
    resultsTable->horizontalHeader()->setStretchLastSection(true);
    resultsTable->verticalHeader()->setDefaultSectionSize(24);
    // the four rows and, when the texts are wider than the window, the scroll bar under them
    resultsTable->setFixedHeight(
        resultsTable->horizontalHeader()->sizeHint().height() + kStudyMethods * 24 +
        resultsTable->horizontalScrollBar()->sizeHint().height() + 2 * resultsTable->frameWidth());

    savePlotButton = MakeButton(QStringLiteral("Сохранить график…"), this);
    saveConvergenceButton = MakeButton(QStringLiteral("Сохранить сходимость…"), this);
    saveStepsButton = MakeButton(QStringLiteral("Сохранить шаги (CSV)…"), this);
    auto* exportRow = new QHBoxLayout;
    exportRow->addStretch(1);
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

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(stepsBox);
    right->addWidget(convergenceBox);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildVariantRow());
    layout->addWidget(linesBox_);
    layout->addLayout(anywayRow);
    layout->addWidget(split, 1);
    layout->addWidget(resultsTable);
    layout->addLayout(exportRow);
    layout->addLayout(BuildReportRow());

    connect(searchButton, &QPushButton::clicked, this, &StudyWindow::Search);
    for (QLineEdit* field : {functionEdit, aEdit, bEdit, epsEdit, deltaEdit})
        connect(field, &QLineEdit::returnPressed, this, &StudyWindow::Search);
    connect(anywayButton, &QPushButton::clicked, this, &StudyWindow::SearchAnyway);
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
    return row;
}

void StudyWindow::OpenRun(const RunResult& run, const QString& a, const QString& b, char separator,
                          int methodIndex) {
    separator_ = separator;
    openingFunction_ = QString::fromUtf8(kJText);
    openingEps_ = QStringLiteral("0") + QChar::fromLatin1(separator) + QStringLiteral("01");
    functionEdit->setText(openingFunction_);
    aEdit->setText(a);
    bEdit->setText(b);
    epsEdit->setText(openingEps_);
    deltaEdit->clear();
    lastA_ = a;
    lastB_ = b;
    lastTexts_ = {};
    speedBox->setItemText(0, QStringLiteral("0") + QChar::fromLatin1(separator) +
                                 QStringLiteral("5 шага в секунду"));
    method_ = methodIndex;
    ShowVariant(run, std::nullopt);
}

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

void StudyWindow::SearchAnyway() {
    VariantTexts texts = lastTexts_;
    texts.anyway = true;
    RunVariant(lastA_, lastB_, texts);
}

void StudyWindow::RunVariant(const QString& a, const QString& b, const VariantTexts& texts) {
    const PlainInputTexts inputs(a.toStdString(), b.toStdString());
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    const RunResult run = VariantRun({inputs, table, report, messages, separator_, true}, texts);
    lastA_ = a;
    lastB_ = b;
    lastTexts_ = texts;
    ShowVariant(run, texts.function);
}

void StudyWindow::ShowVariant(const RunResult& run, const std::optional<std::string>& function) {
    for (QLabel* line : lines_)
        delete line;
    lines_.clear();
    if (!run.formulaText.empty()) {
        AddRunLine(QStringLiteral("f(u) = ") + Utf8(run.formulaText));
        // f′ and f″ as formulas, where the grammar can write them
        const auto parsed = Formula::Parse(function.value_or(""), separator_);
        if (const Formula* formula = std::get_if<Formula>(&parsed)) {
            const auto derivatives = formula->DerivativeTexts();
            if (derivatives[0])
                AddRunLine(QStringLiteral("f′(u) = ") + Utf8(*derivatives[0]));
            if (derivatives[1])
                AddRunLine(QStringLiteral("f″(u) = ") + Utf8(*derivatives[1]));
        }
    }
    if (run.message)
        AddRunLine(Utf8(*run.message));
    // the check's line: why the methods did not run, or that they ran all the same
    if (run.symbol == FunctionSymbol::F && !run.unimodalByCheck && run.report.size() > 1)
        AddRunLine(Utf8(run.report[1]));
    anywayButton->setVisible(run.end == RunEnd::NotUnimodal);
    linesBox_->setVisible(!lines_.isEmpty());
    values_ = ValuesOf(function, separator_);
    StudyModel model = StudyFromRun(run, separator_, values_);
    SetTypedSegment(model, lastA_.toStdString(), lastB_.toStdString());
    ShowRun(std::move(model), method_);
    KeepForReport(run, function);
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
    moving_ = true;
    methodBox->clear();
    for (const StudyMethod& method : model_.methods)
        methodBox->addItem(Utf8(method.header));
    moving_ = false;
    FillResults();
    DrawConvergence(*convergencePlot, model_);
    convergencePlot->replot();
    SelectMethod(methodIndex);
}

void StudyWindow::SelectMethod(int methodIndex) {
    SetPlaying(false);
    method_ = std::clamp(methodIndex, 0, kStudyMethods - 1);
    moving_ = true;
    methodBox->setCurrentIndex(method_);
    steps_->Show(&model_.methods[static_cast<std::size_t>(method_)], model_.separator);
    FitStepColumns();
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
    std::size_t longest = 0;
    std::unordered_set<std::string> rules;
    for (std::size_t i = 0; i < method.steps.size(); ++i) {
        if (method.steps[i].phase.size() > method.steps[longest].phase.size())
            longest = i;
        if (rules.insert(method.steps[i].rule).second)
            rule = std::max(rule, cells.horizontalAdvance(Utf8(method.steps[i].rule)));
    }
    const int phase = std::max(
        headers.horizontalAdvance(QStringLiteral("Шаг")),
        method.steps.empty() ? 0 : cells.horizontalAdvance(Utf8(method.steps[longest].phase)));
    stepsTable->setColumnWidth(0, phase + kPadding);
    stepsTable->setColumnWidth(1, rule + kPadding);
    const int number = cells.horizontalAdvance(QStringLiteral("-0,00000·10⁻⁰⁰"));
    for (std::size_t i = 0; i < method.columns.size(); ++i)
        stepsTable->setColumnWidth(
            StudyStepsModel::kTextColumns + static_cast<int>(i),
            std::max(number, headers.horizontalAdvance(Utf8(method.columns[i].header))) + kPadding);
}

int StudyWindow::StepCount() const {
    return static_cast<int>(model_.methods[static_cast<std::size_t>(method_)].steps.size());
}

void StudyWindow::GoToStep(int step) {
    if (StepCount() == 0)
        return;
    const int wanted = std::clamp(step, 0, StepCount() - 1);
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
        line = Utf8(method.steps[static_cast<std::size_t>(step_)].currentText);
    if (!method.fault.empty() && step_ == StepCount() - 1)
        line += QStringLiteral("; затем ") + Utf8(method.fault);
    currentStepLabel->setText(line);
    firstButton->setEnabled(step_ > 0);
    backButton->setEnabled(step_ > 0);
    forwardButton->setEnabled(step_ + 1 < StepCount());
    lastButton->setEnabled(step_ + 1 < StepCount());
    playButton->setEnabled(step_ + 1 < StepCount() || player_->isActive());
    DrawMethodAtStep(*plotJ, model_, values_, method_, static_cast<std::size_t>(step_), view);
    plotJ->replot();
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
            item->setForeground(column == 0 ? QBrush(MethodColour(method.column)) : QBrush());
            item->setToolTip(Utf8(method.closingLine));
            resultsTable->setItem(row, column, item);
        }
    }
    resultsTable->resizeColumnsToContents();
}

void StudyWindow::TogglePlay() {
    SetPlaying(!player_->isActive());
}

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
}

void StudyWindow::PlayStep() {
    GoToStep(step_ + 1);
    if (step_ + 1 >= StepCount())
        SetPlaying(false);
}

QString StudyWindow::ExportPlot(const QString& path) {
    return SavePlot(*plotJ, path, 0, 0);
}

QString StudyWindow::ExportConvergence(const QString& path) {
    return SavePlot(*convergencePlot, path, 0, 0);
}

QString StudyWindow::ExportSteps(const QString& path) const {
    const std::string text = StepsCsv(model_, method_);
    const QString error = SaveWhole(path, QByteArray::fromStdString(text));
    return error.isEmpty() ? QString()
                           : QStringLiteral("не записать ") + path + QStringLiteral(": ") + error;
}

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

bool StudyWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stepsTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedStepsText());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StudyWindow::AskAndSave(QPushButton* button) {
    const bool steps = button == saveStepsButton;
    const std::vector<SaveFormat>& formats = steps ? kStepsFormats : kPictureFormats;
    QStringList filters;
    for (const SaveFormat& format : formats)
        filters << QString::fromUtf8(format.filter);
    QFileDialog dialog(this, button->text());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    const auto suffixOf = [&](const QString& filter) {
        for (const SaveFormat& format : formats)
            if (filter == QString::fromUtf8(format.filter))
                return QString::fromUtf8(format.suffix);
        return QString::fromUtf8(formats.front().suffix);
    };
    dialog.setDefaultSuffix(suffixOf(filters.front()));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().front();
    const QString path = PathWithExtension(chosen, suffixOf(dialog.selectedNameFilter()));
    // the dialog asked about replacing the name it was given, not the one with the extension
    if (path != chosen && QFileInfo::exists(path) &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Файл ") + path +
                                  QStringLiteral(" уже есть. Заменить его?")) != QMessageBox::Yes)
        return;
    const QString error = steps                             ? ExportSteps(path)
                          : button == saveConvergenceButton ? ExportConvergence(path)
                                                            : ExportPlot(path);
    if (!error.isEmpty())
        QMessageBox::warning(this, windowTitle(), error);
}

QLayout* StudyWindow::BuildReportRow() {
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
    studentEdit = field(QStringLiteral("Студент:"), QStringLiteral("Студент"), 3);
    groupEdit = field(QStringLiteral("Группа:"), QStringLiteral("Группа"), 1);
    variantNumberEdit = field(QStringLiteral("Вариант:"), QStringLiteral("Номер варианта"), 1);
    reportButton = MakeButton(QStringLiteral("Отчёт…"), this);
    reportButton->setEnabled(false);
    row->addWidget(reportButton);
    connect(reportButton, &QPushButton::clicked, this, &StudyWindow::AskAndSaveReport);
    return row;
}

// Only a run that got to the methods has something to report.
void StudyWindow::KeepForReport(const RunResult& run, const std::optional<std::string>& function) {
    reportRun_ = ReportRunOf(run, function, lastA_.toStdString(), lastB_.toStdString(), separator_);
    reportButton->setEnabled(!run.columns.empty());
}

QString StudyWindow::ExportReport(const QString& path) const {
    const std::optional<ReportFormat> format = ReportFormatOfName(path.toStdString());
    if (!format)
        return QStringLiteral("отчёт пишется в файл .pdf, .html или .htm: ") + path;
    const ReportContent content =
        MakeReport(model_, reportRun_,
                   {studentEdit->text().toStdString(), groupEdit->text().toStdString(),
                    variantNumberEdit->text().toStdString()});
    return SaveReport(path, *format, content, model_, values_);
}

void StudyWindow::AskAndSaveReport() {
    QStringList filters;
    for (const SaveFormat& format : kReportFormats)
        filters << QString::fromUtf8(format.filter);
    QFileDialog dialog(this, reportButton->text());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    const auto suffixOf = [&](const QString& filter) {
        for (const SaveFormat& format : kReportFormats)
            if (filter == QString::fromUtf8(format.filter))
                return QString::fromUtf8(format.suffix);
        return QString::fromUtf8(kReportFormats.front().suffix);
    };
    dialog.setDefaultSuffix(suffixOf(filters.front()));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().front();
    // a name that ends in a report's extension is written as that kind; any other gets the
    // chosen format's
    const QString path =
        ReportFormatOfName(QFileInfo(chosen).fileName().toStdString())
            ? chosen
            : chosen + (chosen.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
                  suffixOf(dialog.selectedNameFilter());
    if (path != chosen && QFileInfo::exists(path) &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Файл ") + path +
                                  QStringLiteral(" уже есть. Заменить его?")) != QMessageBox::Yes)
        return;
    if (const QString error = ExportReport(path); !error.isEmpty())
        QMessageBox::warning(this, windowTitle(), error);
}

QString PathWithExtension(const QString& path, const QString& suffix) {
    const auto known = [&](const std::vector<SaveFormat>& formats) {
        return std::any_of(formats.begin(), formats.end(), [&](const SaveFormat& format) {
            return suffix.compare(QString::fromUtf8(format.suffix), Qt::CaseInsensitive) == 0;
        });
    };
    const std::vector<SaveFormat>& kind = known(kPictureFormats) ? kPictureFormats : kStepsFormats;
    const QString name = QFileInfo(path).fileName();
    for (const SaveFormat& format : kind)
        if (name.endsWith(QLatin1Char('.') + QString::fromUtf8(format.suffix), Qt::CaseInsensitive))
            return path;
    return path + (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + suffix;
}

} // namespace korvane
