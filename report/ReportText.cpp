// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportText.h"

#include "formula/Formula.h"
#include "platform/Utf8.h"
#include "run/VariantRun.h"
#include "view/CompareFromRun.h"
#include "words/StudyWords.h"
#include "words/TeachingText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>
#include <variant>

namespace korvane {

namespace {

// J as the main window's description writes it, read as a formula for its derivatives.
constexpr const char* kJText = "u^5 - (2/3)u^3 - 3u +6";

// Only the characters of text are lowered, so tail has to be given in lower case: "Report.PDF"
// matches ".pdf", but a tail of ".PDF" would match nothing. The size test comes first because
// text.end() - tail.size() would otherwise point before the start of a shorter text.
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
               // std::tolower is undefined for negative values, which the bytes of non-ASCII text
               // are where char is signed, hence the cast.
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

// True for an empty text too, as std::all_of holds over no characters. MakeReport and Footer use
// it to leave out fields that were not filled in.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The text without the blanks around it, as valid UTF-8.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // An empty or wholly blank text has no first character to keep. Past this point
    // find_last_not_of is sure to find something, so last needs no such test.
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: in " ab " first is 1 and last is 2, which gives the
    // 2 characters "ab".
    return platform::ValidUtf8(text.substr(first, last - first + 1));
}

// The ends are parted by a semicolon because the decimal separator may itself be a comma: [0,5; 2]
// stays readable where [0,5, 2] would not.
std::string Interval(const std::string& a, const std::string& b) {
    std::string text = "[";
    text += a;
    text += "; ";
    text += b;
    text += ']';
    return text;
}

// A segment's end as the shortest text that reads back to it: 0,44 and 144276194791376,03 where
// 6 significant digits would give 1,44276·10¹⁴ for both ends.
std::string End(double value, char separator) {
    char buffer[400];
    const double size = std::fabs(value);
    // Zero is tested by itself, as it fails the lower bound yet should read "0". Sizes from 1e-6
    // up to but not including 1e17 are written out in full. Infinity and NaN fail both tests, take
    // the scientific form and come out as words without an exponent.
    const bool fixed = size == 0 || (size >= 1e-6 && size < 1e17);
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    // std::to_chars writes no terminating null, so the text has to be bounded by written.ptr.
    std::string text(buffer, written.ptr);
    // std::to_chars writes an exponent with its sign and at least two digits. std::stoi drops the
    // plus and the leading zeros: 2.5e-07 becomes 2.5E-7, and 1e+17 becomes 1E17.
    if (const std::size_t e = text.find('e'); e != std::string::npos)
        text = text.substr(0, e) + "E" + std::to_string(std::stoi(text.substr(e + 1)));
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

// A missing number gives an empty cell. Steps tables don't use this, as there each column has its
// own text for a missing number.
std::string Cell(const std::optional<double>& number, char separator) {
    return number ? ShortNumber(*number, separator) : std::string();
}

// Whether the run computes the method of the model's column.
bool Computes(const ReportRun& run, const StudyMethod& method) {
    return std::find(run.methods.begin(), run.methods.end(), method.column) != run.methods.end();
}

// The result points into run.results, so it holds only while run lives unchanged. It is null for a
// method that the run was to compute but has no result for, and callers must test it.
const ReportResult* ResultOf(const ReportRun& run, int column) {
    for (const ReportResult& result : run.results)
        if (result.column == column)
            return &result;
    return nullptr;
}

// One note at most, by priority: a fault hides the other two, and "не выполнялся" hides "u вне
// отрезка". Where the model was not searched, a method that did not run gets no note of its own.
std::string Note(const StudyModel& model, const StudyMethod& method) {
    if (!method.fault.empty())
        return method.fault;
    if (!method.ran && model.searched)
        return "не выполнялся";
    return method.outside ? "u вне отрезка" : "";
}

// Joins two sources by column number: the model gives the order, headers, stop reasons and notes,
// and the run gives the numbers. A method without a result still gets its row, with the number
// cells blank.
ReportTable ResultsTable(const StudyModel& model, const ReportRun& run) {
    const std::string& name = model.functionName;
    ReportTable table;
    table.headers = {"Метод",
                     "u",
                     name + "(u)",
                     "Шагов",
                     "Вычислений " + name + ", " + name + "′, " + name + "″",
                     model.errorHeader,
                     "Причина остановки",
                     "Примечание"};
    // One flag per header, in the same order; a column added above needs its flag here and its
    // cell in the row below.
    table.numeric = {false, true, true, true, true, true, false, false};
    for (const StudyMethod& method : model.methods) {
        if (!Computes(run, method))
            continue;
        const ReportResult* result = ResultOf(run, method.column);
        ReportRow row;
        // All eight cells are made at once, so that the numbers can be put in by index and a row
        // without a result keeps the table's width.
        row.cells = {method.header, "", "", "", "", "", method.endText, Note(model, method)};
        if (result) {
            row.cells[1] = Cell(result->u, model.separator);
            row.cells[2] = Cell(result->valueAtU, model.separator);
            if (result->steps)
                row.cells[3] = std::to_string(*result->steps);
            // The order is that in which ReportRunOf stores the counts: function, first
            // derivative, second derivative, as the header names them.
            row.cells[4] = std::to_string(result->evaluations[0]) + ", " +
                           std::to_string(result->evaluations[1]) + ", " +
                           std::to_string(result->evaluations[2]);
            // The error is the distance from u to the model's minimiser: u = 0.52 against 0.5
            // gives 0.02. A dash means that u is there but no minimiser is known to compare it
            // with; without u the cell stays blank.
            if (result->u && model.minimiser)
                row.cells[5] =
                    ShortNumber(std::fabs(*result->u - *model.minimiser), model.separator);
            else if (result->u)
                row.cells[5] = "—";
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The rate each method showed on the run, beside its theory.
ReportTable RatesTable(const StudyModel& model, const ReportRun& run) {
    ReportTable table;
    table.headers = {"Метод", "Скорость", "Теория"};
    table.numeric = {false, false, false};
    for (const StudyMethod& method : model.methods)
        if (Computes(run, method))
            table.rows.push_back(
                {{method.header, method.ran ? method.rateText : "", method.theoryText}, false});
    return table;
}

// Gives either a gap row of a single cell or a full row: phase, rule, then one cell per column of
// the method.
ReportRow StepRow(const StudyMethod& method, const StudyStep& step, char separator) {
    ReportRow row;
    if (step.leftOut) {
        // the start-up tests that the trace leaves out, as "Шаги" shows them
        row.gap = true;
        row.cells = {step.phase};
        return row;
    }
    row.cells = {step.phase, step.rule};
    // The method's columns set the width, not the step's numbers, so that each full row matches
    // the headers from MethodSection. A step with fewer numbers than columns is filled up with the
    // columns' texts for a missing value.
    for (std::size_t i = 0; i < method.columns.size(); ++i) {
        // The conditional yields a temporary optional, since its two branches differ in type;
        // binding it to a const reference keeps it alive to the end of the loop's body.
        const std::optional<double>& number =
            i < step.numbers.size() ? step.numbers[i] : std::nullopt;
        row.cells.push_back(number ? ShortNumber(*number, separator) : method.columns[i].missing);
    }
    return row;
}

ReportMethod MethodSection(const StudyModel& model, const StudyMethod& method) {
    ReportMethod section;
    section.column = method.column;
    section.heading = method.header;
    section.closingLine = method.closingLine;
    // A method that did not run keeps its heading, closing line and a note, but its steps table
    // has neither headers nor rows.
    if (!method.ran) {
        section.note = model.searched ? "Метод не выполнялся: прогон окончился раньше."
                                      : "Метод не выполнялся.";
        return section;
    }
    ReportTable& table = section.steps;
    table.headers = {"Шаг", "Правило"};
    table.numeric = {false, false};
    // The headers and flags grow together with method.columns, in the order in which StepRow adds
    // its cells.
    for (const StepColumn& column : method.columns) {
        table.headers.push_back(column.header);
        table.numeric.push_back(true);
    }
    const std::size_t count = method.steps.size();
    // The subtraction in the loop is unsigned, so kMostReportRows must not be less than
    // kFirstReportRows + kLastReportRows; otherwise the count of left-out rows could wrap round.
    const bool shortened = count > kMostReportRows;
    for (std::size_t i = 0; i < count; ++i) {
        if (shortened && i == kFirstReportRows) {
            table.rows.push_back(
                {{LeftOutRowsText(count - kFirstReportRows - kLastReportRows)}, true});
            // The jump goes straight on to the row below, so the first of the last rows is added
            // in this same pass. With 10 steps, 3 kept at the start and 2 at the end, rows 0 to 2
            // are followed by a gap of 5, then by rows 8 and 9.
            i = count - kLastReportRows;
        }
        // Steps are fetched one at a time, so those in the gap are never asked for.
        table.rows.push_back(
            StepRow(method, method.steps.At(i, StepParts::Texts), model.separator));
    }
    // After "из" the noun stands in the genitive, hence "строки", "строк", "строк" here and not
    // the forms that LeftOutRowsText passes.
    if (shortened)
        section.note = "Таблица сокращена: из " + std::to_string(count) + " " +
                       CountWord(static_cast<std::int64_t>(count), "строки", "строк", "строк") +
                       " показаны первые " + std::to_string(kFirstReportRows) + " и последние " +
                       std::to_string(kLastReportRows) +
                       "; все строки — в таблице «Шаги» окна «Ход методов» и в korvane-table "
                       "--trace.";
    // The fault is added to the note about shortening, not put in its place, with a space only
    // where there is text before it.
    if (!method.fault.empty())
        section.note +=
            (section.note.empty() ? "" : " ") + std::string("Затем ") + method.fault + ".";
    return section;
}

// The rows of a method, or of the Eps whose runs ended early, after the table's: of a long list
// the first and the last few hundred, a gap row between. Whether it left some out.
bool AddCompareRows(ReportTable& table, std::vector<ReportRow> rows) {
    const std::size_t count = rows.size();
    // The limit is twice the rows kept at an end, so a gap stands for at least one row. With 2
    // kept at each end, 4 rows all stay, while 5 give two rows, a gap of 1 and two more.
    const bool shortened = count > 2 * kCompareRowsAtEnds;
    for (std::size_t i = 0; i < count; ++i) {
        if (shortened && i == kCompareRowsAtEnds) {
            table.rows.push_back({{LeftOutRowsText(count - 2 * kCompareRowsAtEnds)}, true});
            i = count - kCompareRowsAtEnds;
        }
        // Each row is visited at most once, so it can be moved out; rows is the function's own
        // copy, and callers hand theirs over with std::move.
        table.rows.push_back(std::move(rows[i]));
    }
    return shortened;
}

// A row per method and Eps, the methods in their columns' order and the Eps of each in the
// list's; an Eps whose run ended before the methods gives one row with its message, after them.
ReportComparison ComparisonOf(const EpsComparison& comparison, const StudyModel& model) {
    const std::string& name = model.functionName;
    const char separator = model.separator;
    ReportComparison report;
    ReportTable& table = report.table;
    table.headers = {"Метод",
                     "Eps",
                     "Шагов",
                     "Вычислений " + name + ", " + name + "′, " + name + "″",
                     "u",
                     name + "(u)",
                     model.errorHeader,
                     "Причина остановки"};
    table.numeric = {false, true, true, true, true, true, true, false};
    // whichever methods the runs computed, in their columns' order
    std::vector<int> columns;
    // Runs may hold different sets of methods, so the columns are gathered from all of them, each
    // once.
    for (const EpsRun& run : comparison.runs)
        for (const ColumnResult& column : run.result.columns)
            if (std::find(columns.begin(), columns.end(), column.method->column) == columns.end())
                columns.push_back(column.method->column);
    // They were gathered in the order met, which depends on the runs; sorting makes the table's
    // order that of the column numbers.
    std::sort(columns.begin(), columns.end());
    bool shortened = false;
    // Rows are collected for one method at a time, so the limit on their number applies to each
    // method and a long list of Eps can't push a later method out of the table.
    for (const int method : columns) {
        std::vector<ReportRow> rows;
        for (const EpsRun& run : comparison.runs)
            for (const ColumnResult& column : run.result.columns) {
                if (column.method->column != method)
                    continue;
                const Evaluations& evaluations = column.trace->evaluations;
                const std::optional<double> error = run.Error(column);
                rows.push_back(
                    {{column.method->header, platform::ValidUtf8(run.epsText),
                      column.steps ? std::to_string(*column.steps) : "",
                      std::to_string(evaluations.j) + ", " + std::to_string(evaluations.dj) + ", " +
                          std::to_string(evaluations.d2j),
                      Cell(column.u, separator), Cell(column.valueAtU, separator),
                      Cell(error, separator), StudySigns(EndText(column))},
                     false});
            }
        // The call must stand to the left of ||. The other way round, once one method had been
        // shortened, the call would be skipped and the rows of the later methods lost.
        shortened = AddCompareRows(table, std::move(rows)) || shortened;
    }
    std::vector<ReportRow> ended;
    for (const EpsRun& run : comparison.runs)
        if (!run.result.searched) {
            // The run's message is preferred; without one, the second line of its report is taken,
            // provided that there is one, and otherwise the cell is empty.
            const std::string outcome = run.result.message             ? *run.result.message
                                        : run.result.report.size() > 1 ? run.result.report[1]
                                                                       : "";
            // The method's cell is blank, as the row speaks for the whole run. The outcome goes
            // under "Причина остановки", with empty cells between to keep the eight columns.
            ended.push_back(
                {{"", platform::ValidUtf8(run.epsText), "", "", "", "", "", outcome}, false});
        }
    shortened = AddCompareRows(table, std::move(ended)) || shortened;
    // One note serves the whole table, whichever of its blocks was shortened.
    if (shortened)
        report.note = CompareShortenedText(kCompareRowsAtEnds);
    report.plot = CompareFromRun(comparison, separator);
    report.caption = "Вычисления " + name + ", " + name + "′ и " + name +
                     "″ вместе против lg Eps, δ = Eps/10; штрихом — теория";
    if (!report.plot.drawnText.empty())
        report.caption += "; " + report.plot.drawnText;
    return report;
}

// A field of the foot of a page, on one line: its first line, and "…" where more follow.
std::string FootField(const std::string& text) {
    // Trimming comes first, so that a line break at the start of the field doesn't make its first
    // line empty.
    const std::string trimmed = Trimmed(text);
    const std::size_t end = trimmed.find_first_of("\r\n");
    // The first line is trimmed again, as blanks may stand before the break: "A \r\nB" gives "A
    // …".
    return end == std::string::npos ? trimmed : Trimmed(trimmed.substr(0, end)) + " …";
}

// Blank fields are left out together with their words, and commas go only between those that
// remain: "группа 12, вариант 3" without a name, and an empty text where nothing was filled in.
std::string Footer(const ReportStudent& student) {
    std::vector<std::string> parts;
    if (!Blank(student.name))
        parts.push_back(FootField(student.name));
    if (!Blank(student.group))
        parts.push_back("группа " + FootField(student.group));
    if (!Blank(student.variant))
        parts.push_back("вариант " + FootField(student.variant));
    std::string footer;
    for (const std::string& part : parts) {
        if (!footer.empty())
            footer += ", ";
        footer += part;
    }
    return footer;
}

} // namespace

// The format follows from the end of the name alone, in either case of letters. Any other ending
// gives nullopt, which leaves the choice to the caller.
std::optional<ReportFormat> ReportFormatOfName(const std::string& path) {
    if (EndsWith(path, ".html") || EndsWith(path, ".htm"))
        return ReportFormat::Html;
    if (EndsWith(path, ".pdf"))
        return ReportFormat::Pdf;
    return std::nullopt;
}

// Copies what the report needs out of the run as texts and plain numbers. MakeReport later matches
// it with the model by column numbers. The function argument goes into the parse only when the
// run's symbol is F; otherwise kJText is read.
ReportRun ReportRunOf(const RunResult& run, const std::optional<std::string>& function,
                      const std::string& textA, const std::string& textB, char separator,
                      MethodSet methods) {
    ReportRun report;
    // The list comes from the set asked for, not from run.columns, so methods that an interrupted
    // run never reached still appear in the report.
    for (const MethodDescription& method : RunMethods(methods))
        report.methods.push_back(method.column);
    const bool formula = run.symbol == FunctionSymbol::F;
    const std::string name = formula ? "f" : "J";
    const auto parsed = Formula::Parse(formula ? function.value_or("") : kJText, separator);
    // read points into parsed and is valid only while that lives. When parsing fails, the typed
    // text is shown as it is and no derivatives are set.
    if (const Formula* read = std::get_if<Formula>(&parsed)) {
        report.function = name + "(u) = " + read->Text();
        // Each derivative is optional by itself; one left unset stays an empty text, and
        // MakeReport then omits its line.
        const auto derivatives = read->DerivativeTexts();
        if (derivatives[0])
            report.derivative = name + "′(u) = " + *derivatives[0];
        if (derivatives[1])
            report.second = name + "″(u) = " + *derivatives[1];
    } else {
        report.function = name + "(u) = " + platform::ValidUtf8(function.value_or(""));
    }
    // The ends are shown as they were typed. The segment that was searched comes from the model's
    // numbers and is a separate line in MakeReport.
    report.typed = Interval(Trimmed(textA), Trimmed(textB));
    report.eps = ParameterText(run.params.eps, separator);
    report.delta = ParameterText(run.params.delta, separator);
    report.reportLines.assign(run.report.begin(), run.report.end());
    report.message = run.message.value_or("");
    for (const ColumnResult& column : run.columns) {
        ReportResult result;
        result.column = column.method->column;
        result.u = column.u;
        result.valueAtU = column.valueAtU;
        result.steps = column.steps;
        // A column may come without a trace, in which case its evaluation counts are left
        // untouched.
        if (column.trace) {
            result.evaluations[0] = column.trace->evaluations.j;
            result.evaluations[1] = column.trace->evaluations.dj;
            result.evaluations[2] = column.trace->evaluations.d2j;
        }
        report.results.push_back(result);
    }
    return report;
}

// CountWord is called twice with the same number so that the noun and the participle agree: 1
// "строка пропущена", 3 "строки пропущены", 5 "строк пропущено".
std::string LeftOutRowsText(std::size_t count) {
    const auto n = static_cast<std::int64_t>(count);
    return "… " + std::to_string(count) + " " + CountWord(n, "строка", "строки", "строк") + " " +
           CountWord(n, "пропущена", "пропущены", "пропущено") + " …";
}

// Puts the content together from the model and the run, which should describe the same
// computation, as their methods are matched by column number alone. comparison may be null, and
// then that part of the report is left unset.
ReportContent MakeReport(const StudyModel& model, const ReportRun& run,
                         const ReportStudent& student, const EpsComparison* comparison) {
    ReportContent report;
    report.separator = model.separator;
    report.title = "Отчёт по лабораторной работе «Методы одномерной минимизации»";
    // The pairs hold pointers, so the student's texts are not copied for the loop; only the fields
    // that were filled in get a line.
    for (const auto& [label, text] :
         {std::pair{"Студент", &student.name}, std::pair{"Группа", &student.group},
          std::pair{"Вариант", &student.variant}})
        if (!Blank(*text))
            report.people.push_back({label, Trimmed(*text)});

    const char separator = model.separator;
    report.variant.push_back({"Функция", run.function});
    if (!run.derivative.empty())
        report.variant.push_back({"Первая производная", run.derivative});
    if (!run.second.empty())
        report.variant.push_back({"Вторая производная", run.second});
    report.variant.push_back({"Отрезок", run.typed});
    // The searched segment is given only where a search took place; the caption of the iterates
    // plot below follows the same rule.
    if (model.searched)
        report.variant.push_back(
            {"Отрезок поиска", Interval(End(model.a, separator), End(model.b, separator))});
    report.variant.push_back({"Eps", run.eps});
    report.variant.push_back({"δ", run.delta});
    if (!model.minimiserText.empty())
        report.variant.push_back({"Точка минимума", model.minimiserText});
    report.reportLines = run.reportLines;
    report.message = run.message;

    report.results = ResultsTable(model, run);
    report.rates = RatesTable(model, run);
    const std::string segment =
        model.searched ? " на " + Interval(End(model.a, separator), End(model.b, separator))
                       : std::string();
    report.iteratesCaption = model.functionName + "(u)" + segment +
                             " и итерации методов; обведена точка, которую "
                             "метод вернул";
    report.convergenceCaption = "Сходимость: " + model.errorHeader + " и, штрихом, длина L того, " +
                                "что держит метод, против числа вычислений " + model.functionName +
                                ", " + model.functionName + "′ и " + model.functionName + "″";
    report.convergenceNote = model.convergenceNote;
    // The same Computes test filters the results and rates tables, so all three list the same
    // methods in the model's order.
    for (const StudyMethod& method : model.methods)
        if (Computes(run, method))
            report.methods.push_back(MethodSection(model, method));
    if (comparison)
        report.comparison = ComparisonOf(*comparison, model);
    report.footer = Footer(student);
    return report;
}

} // namespace korvane
