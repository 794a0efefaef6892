// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/TeachingText.h"

#include "platform/NumberText.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

// the fields of CsvStart: the line's number, its texts and its variant
constexpr std::size_t kCsvStartFields = 6;
// room for the fields of a row after them, which seldom need more
constexpr std::size_t kCsvRowAfterStart = 256;

// start-up tests shown at the beginning and at the end of a long search
constexpr std::size_t kShownFirst = 3;
// With kShownFirst this makes five tests shown. ForEachTraceEntry shortens only from seven tests
// on, so the line for those left out stands for at least two.
constexpr std::size_t kShownLast = 2;

// Words the phase for the trace, with one fixed form of the noun whatever the number is;
// StudyPhaseText is the window's counterpart that chooses the form by the count.
std::string PhaseText(const RecordedStep& step) {
    switch (step.phase) {
    case Phase::Start:
        return "начало";
    case Phase::Reduction:
        return "сокращение " + std::to_string(step.number);
    case Phase::StartUpTest:
        return "проверка после " + std::to_string(step.number) + " сдвигов";
    case Phase::StartUpSkip:
        return std::to_string(step.number) + " сдвигов";
    case Phase::StartUpNarrowing:
        return "проверка тройки " + std::to_string(step.number);
    case Phase::Step:
        return "шаг " + std::to_string(step.number);
    case Phase::StopTest:
        return "остановка";
    case Phase::StopCheck:
        return "проверка остановки";
    }
    return "";
}

// Tells which records ForEachTraceEntry may leave out. StartUpNarrowing is not among them, so its
// records are shown in full however many there are.
bool StartUp(const RecordedStep& step) {
    return step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip;
}

// Appends the double in round-trip form.
void AppendExact(std::string& line, double value) {
    // 17 significant digits are enough for a double to be read back unchanged. The longest result,
    // such as -2.2250738585072014e-308, has 24 characters, so the buffer has room and the error
    // code needs no test. The decimal point does not depend on the locale, which FullNumber and
    // the CSV rows rely on.
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    line.append(buffer, written.ptr);
}

// The words of a rule in J's run.
std::string_view JRuleText(Rule rule) {
    // Here the parabola's vertex and Newton's iterate are both called u, where the window's
    // JRuleWords says v and uₖ. The switch has no default, so a compiler can warn of a rule
    // without words; a value outside the enumeration gives an empty text.
    switch (rule) {
    case Rule::HalvingKeepLeft:
        return "J(x2) > J(x1): b := x2";
    case Rule::HalvingKeepRight:
        return "J(x2) < J(x1): a := x1";
    case Rule::HalvingKeepInner:
        return "J(x2) = J(x1): a := x1, b := x2";
    case Rule::KeepLeft:
        return "J(x1) < J(x2): b := x2";
    case Rule::KeepRight:
        return "J(x1) > J(x2): a := x1";
    case Rule::TieKeepInner:
        return "J(x1) = J(x2): a := x1, b := x2";
    case Rule::TieKeepLeft:
        return "J(x1) = J(x2): b := x2";
    case Rule::StartUpHolds:
        return "d1 >= 0, d2 >= 0: проверка выполнена";
    case Rule::StartUpAtBound:
        return "x2 > x3 - Eps: поиск начала окончен";
    case Rule::StartUpStalled:
        return "x2 + Eps = x2: поиск начала окончен";
    case Rule::StartUpMove:
        return "d1 < 0 или d2 < 0: x2 := x2 + Eps";
    case Rule::StartUpSkip:
        return "J не вычисляется: ни одна проверка не может выполниться";
    case Rule::VertexLower:
        return "u < x2, J(u) < J(x2): x2 := u, x3 := u";
    case Rule::VertexHigher:
        return "u < x2, J(u) > J(x2): x1 := u";
    case Rule::VertexTieLeftHigher:
        return "u < x2, J(u) = J(x2), J(x1) > J(x2): x2 := u";
    case Rule::VertexTieRightLower:
        return "u < x2, J(u) = J(x2), J(x2) > J(x3): x1 := u";
    case Rule::VertexTieNoChange:
        return "u < x2, J(u) = J(x2): ни одна точка не меняется";
    case Rule::LeftNeighbourLower:
        return "u >= x2, J(x2 - Eps) < J(x2): x2 := x2 - Eps";
    case Rule::RightNeighbourLower:
        return "u >= x2, J(x2 + Eps) < J(x2): x2 := x2 + Eps";
    case Rule::NeighboursNotLower:
        return "u >= x2: ни один сосед x2 не ниже";
    case Rule::StartUpLeft:
        return "J(x1) < J(x2): x3 := x2";
    case Rule::StartUpRight:
        return "J(x2) > J(x3): x1 := x2";
    case Rule::StartUpShort:
        return "x3 - x1 < Eps: u := x1 или x3, где J ниже";
    case Rule::VertexLeftLower:
        return "u < x2, J(u) < J(x2): x3 := x2, x2 := u";
    case Rule::VertexLeftHigher:
        return "u < x2, J(u) >= J(x2): x1 := u";
    case Rule::VertexRightLower:
        return "u > x2, J(u) < J(x2): x1 := x2, x2 := u";
    case Rule::VertexRightHigher:
        return "u > x2, J(u) >= J(x2): x3 := u";
    case Rule::GoldenLeftLower:
        return "вершина непригодна: золотое сечение; w < x2, J(w) < J(x2): x3 := x2, x2 := w";
    case Rule::GoldenLeftHigher:
        return "вершина непригодна: золотое сечение; w < x2, J(w) >= J(x2): x1 := w";
    case Rule::GoldenRightLower:
        return "вершина непригодна: золотое сечение; w > x2, J(w) < J(x2): x1 := x2, x2 := w";
    case Rule::GoldenRightHigher:
        return "вершина непригодна: золотое сечение; w > x2, J(w) >= J(x2): x3 := w";
    case Rule::HalfEpsLeftLower:
        return "|u - x2| < Eps/2, J(x2 - Eps/2) < J(x2): x3 := x2, x2 := x2 - Eps/2";
    case Rule::HalfEpsRightLower:
        return "|u - x2| < Eps/2, J(x2 + Eps/2) < J(x2): x1 := x2, x2 := x2 + Eps/2";
    case Rule::HalfEpsNotLower:
        return "|u - x2| < Eps/2: ни один сосед x2 на Eps/2 не ниже";
    case Rule::SlopeSmall:
        return "|J'(u)| <= Eps";
    case Rule::NearRightEnd:
        return "b - u <= Eps";
    case Rule::NearLeftEnd:
        return "u - a <= Eps";
    case Rule::NewtonStep:
        return "u' := u - J'(u) / J''(u)";
    case Rule::BrentParabola:
        return "парабола";
    case Rule::BrentGolden:
        return "золотое сечение";
    case Rule::SlopeSmallConfirmed:
        return "|J'(u)| <= Eps, J'(u - Eps/2) <= 0 <= J'(u + Eps/2): минимум подтверждён";
    case Rule::SlopeSmallUnconfirmed:
        return "|J'(u)| <= Eps, но J'(u - Eps/2) > 0 или J'(u + Eps/2) < 0: не минимум, сдвиг "
               "[lo; hi]";
    case Rule::BracketMidpoint:
        return "J'' <= 0 или шаг за [lo; hi]: середина";
    case Rule::BracketShort:
        return "hi - lo < Eps: u := (lo + hi)/2";
    case Rule::BracketAtLeftEnd:
        return "hi - lo < Eps, lo = a, J'(hi) > 0: u := a";
    case Rule::BracketAtRightEnd:
        return "hi - lo < Eps, hi = b, J'(lo) < 0: u := b";
    }
    return "";
}

// The words of a value's role in J's run.
std::string_view JRoleText(ValueRole role) {
    switch (role) {
    case ValueRole::A:
        return "a";
    case ValueRole::B:
        return "b";
    case ValueRole::X1:
        return "x1";
    case ValueRole::X2:
    case ValueRole::SkipFrom:
        return "x2";
    case ValueRole::X3:
        return "x3";
    case ValueRole::FX1:
        return "J(x1)";
    case ValueRole::FX2:
        return "J(x2)";
    case ValueRole::FX3:
        return "J(x3)";
    case ValueRole::D1:
        return "d1";
    case ValueRole::D2:
        return "d2";
    case ValueRole::Vertex:
    // Vertex, Iterate and BrentU all read u in the trace, in agreement with the texts of
    // JRuleText, and FVertex and FBrentU both read J(u). Renaming a point here means renaming it
    // in the rules too.
    case ValueRole::Iterate:
        return "u";
    case ValueRole::FVertex:
        return "J(u)";
    case ValueRole::FLeftNeighbour:
        return "J(x2 - Eps)";
    case ValueRole::FRightNeighbour:
        return "J(x2 + Eps)";
    case ValueRole::Slope:
        return "J'(u)";
    case ValueRole::Curvature:
        return "J''(u)";
    case ValueRole::NextIterate:
        return "u'";
    case ValueRole::SkipTo:
        return "x2'";
    case ValueRole::Level:
        return "m";
    case ValueRole::BrentU:
        return "u";
    case ValueRole::BrentX:
        return "x";
    case ValueRole::BrentW:
        return "w";
    case ValueRole::BrentV:
        return "v";
    case ValueRole::FBrentU:
        return "J(u)";
    case ValueRole::FBrentX:
        return "J(x)";
    case ValueRole::FBrentW:
        return "J(w)";
    case ValueRole::FBrentV:
        return "J(v)";
    case ValueRole::SlopeLeft:
        return "J'(u-Eps/2)";
    case ValueRole::SlopeRight:
        return "J'(u+Eps/2)";
    case ValueRole::BracketLow:
        return "lo";
    case ValueRole::BracketHigh:
        return "hi";
    case ValueRole::Golden:
        return "w";
    case ValueRole::FGolden:
        return "J(w)";
    case ValueRole::FHalfEpsLeft:
        return "J(x2 - Eps/2)";
    case ValueRole::FHalfEpsRight:
        return "J(x2 + Eps/2)";
    }
    return "";
}

} // namespace

// The same text as printf's %.17g, several times faster: long traces print many of them.
std::string ExactText(double value) {
    std::string text;
    AppendExact(text, value);
    return text;
}

// The distance is absolute and has four significant digits: an estimate of 1.0005 against a
// reference of 1 gives 5.000e-04. Without a reference a dash stands in, so the field is not left
// empty.
std::string ErrorText(double estimate, std::optional<double> reference) {
    if (!reference)
        return "—";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3e", std::fabs(estimate - *reference));
    return buffer;
}

std::string ErrorText(double estimate) {
    // Measures from 1, the point that ErrorName writes into the name |u-1| for J. The two have to
    // change together.
    return ErrorText(estimate, 1.0);
}

std::string ErrorName(FunctionSymbol symbol) {
    return symbol == FunctionSymbol::J ? "|u-1|" : "|u-u*|";
}

TraceLineParts RecordParts(const RecordedStep& step, FunctionSymbol symbol,
                           std::optional<double> reference) {
    // The parts are set by position, and several are plain strings, so two in the wrong order
    // would still compile. The values start empty and are filled by the loop below. A record
    // without a rule gets an empty text, which TraceLine takes as a sign to omit that part. For J
    // the reference passed in is not used.
    TraceLineParts parts{PhaseText(step),
                         "",
                         ExactText(static_cast<double>(step.length)),
                         step.rule ? RuleText(*step.rule, symbol) : "",
                         ExactText(step.estimate),
                         symbol == FunctionSymbol::J ? ErrorText(step.estimate)
                                                     : ErrorText(step.estimate, reference),
                         ErrorName(symbol)};
    // appended piece by piece: where a text goes before a temporary string, GCC 12 warns falsely
    // of an overlapping copy
    for (const RecordedValue& value : step.values) {
        // The space goes before each value but the first, giving "x1=0.5 x2=1" with none at the
        // end.
        if (!parts.values.empty())
            parts.values += ' ';
        parts.values += RoleText(value.role, symbol);
        parts.values += '=';
        parts.values += ExactText(value.value);
    }
    return parts;
}

// The values and the rule are left out together with their separators when empty. A record with
// both reads like "  шаг 3: x2=0.5 | L=0.25 | парабола | u=0.5 |u-1|=5.000e-01".
std::string TraceLine(const TraceLineParts& parts) {
    std::string line = "  " + parts.phase + ":";
    if (!parts.values.empty())
        line += " " + parts.values;
    line += " | L=" + parts.length;
    if (!parts.rule.empty())
        line += " | " + parts.rule;
    return line + " | u=" + parts.estimate + " " + parts.errorName + "=" + parts.error;
}

std::string LeftOutLine(std::size_t leftOut) {
    return "  … ещё " + std::to_string(leftOut) + " сдвигов x2 на Eps …";
}

// Goes through the records twice: first to count the start-up tests and find where they begin,
// then to pass the entries on in order. An entry with leftOut above 0 stands for a gap, one with 0
// for the record itself. The entry handed to take is a temporary, so a caller that keeps it must
// copy it, as TraceEntries does.
void ForEachTraceEntry(const MethodTrace& trace,
                       const std::function<void(const TraceEntry&)>& take) {
    const auto& records = trace.records;
    std::size_t firstStartUp = records.size();
    // the start-up records kept, and with those the trace left out, all that were made
    std::size_t keptStartUp = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (StartUp(records[i])) {
            firstStartUp = std::min(firstStartUp, i);
            ++keptStartUp;
        }
    // Tests can be missing for two reasons, because the trace did not keep them or because they
    // are skipped here; the sum lets one line account for both.
    const std::size_t startUpCount =
        keptStartUp + static_cast<std::size_t>(trace.startUpTestsLeftOut);
    // Six tests are shown in full, since a gap line in place of a single test would save nothing.
    // With seven, five are shown and the line stands for two.
    const bool shortened = startUpCount > kShownFirst + kShownLast + 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (shortened && StartUp(records[i])) {
            // The place among the start-up tests is taken from the distance to the first one,
            // which holds as long as their records follow one another without others between them.
            const std::size_t index = i - firstStartUp;
            // the tests left out lie between the shown ones; each was one move
            if (index == kShownFirst)
                take({i, startUpCount - kShownFirst - kShownLast});
            // With 10 tests kept and none missing, 0 to 2 are shown, then a line for 5, then 8 and
            // 9. With 5 kept and 20 missing, the line for 20 comes before test 3, and test 3 is
            // still shown because 3 is not below 5 - 2. The left-hand test comes first so that the
            // unsigned subtraction is reached only when more than three tests were kept.
            if (index >= kShownFirst && index < keptStartUp - kShownLast)
                continue;
        }
        take({i, 0});
    }
}

std::vector<TraceEntry> TraceEntries(const MethodTrace& trace) {
    std::vector<TraceEntry> entries;
    ForEachTraceEntry(trace, [&](const TraceEntry& entry) { entries.push_back(entry); });
    return entries;
}

std::string FaultWords(platform::FaultKind kind) {
    switch (kind) {
    case platform::FaultKind::InvalidOperation:
        return "недопустимая операция";
    case platform::FaultKind::DivisionByZero:
        return "деление на ноль";
    case platform::FaultKind::Overflow:
        return "переполнение";
    }
    return "";
}

std::string EndText(const ColumnResult& column) {
    // A column without a trace is worded for J.
    const FunctionSymbol symbol = column.trace ? column.trace->function : FunctionSymbol::J;
    // This case comes before the two general texts below because it can name the kind of fault,
    // the derivative and the point. Division by zero in the first derivative at 0.5 gives "сбой:
    // деление на ноль в f' при u = 0.5". A failure of J without a known point falls through to the
    // general texts.
    if (column.failedAt && (symbol == FunctionSymbol::F || column.faultAt)) {
        // a student's function: the method ended alone, and says where
        std::string text = "сбой: " + (column.fault ? FaultWords(*column.fault) : "ошибка");
        if (column.faultIn == Evaluation::DJ)
            text += " в f'";
        else if (column.faultIn == Evaluation::D2J)
            text += " в f''";
        if (column.faultAt)
            text += " при u = " + ExactText(*column.faultAt);
        else
            text += " в вычислениях метода";
        return text;
    }
    if (column.failedAt == FailedAt::Method)
        return "сбой вычислений в методе";
    if (column.failedAt == FailedAt::ValueAtU)
        return WithFunctionSymbol("сбой вычислений J(u)", symbol);
    // Reached only when nothing failed: the words then come from the end that the trace recorded
    // for this method, or are empty if it recorded none.
    return column.trace && column.trace->end ? EndText(*column.method, *column.trace->end, symbol)
                                             : "";
}

// Needs a column with a trace, and with a step count wherever u is set, as both are dereferenced
// without a test. J(u) may be missing while u is there, when the method returned but the value at
// its point could not be computed; the line then says so.
std::string ClosingLine(const ColumnResult& column, Segment searched) {
    const MethodTrace& trace = *column.trace;
    std::string closing = "  итог: ";
    if (!column.u) {
        closing += "метод прерван";
    } else {
        closing += "u=" + ExactText(*column.u);
        closing +=
            column.valueAtU ? ", J(u)=" + ExactText(*column.valueAtU) : ", J(u) не вычисляется";
        closing += ", " + ErrorName(trace.function) + "=" +
                   (trace.function == FunctionSymbol::J ? ErrorText(*column.u)
                                                        : ErrorText(*column.u, trace.reference)) +
                   ", шагов: " + std::to_string(*column.steps);
    }
    closing += "; вычислений J: " + std::to_string(trace.evaluations.j) +
               ", J': " + std::to_string(trace.evaluations.dj) +
               ", J'': " + std::to_string(trace.evaluations.d2j) + "; конец: " + EndText(column);
    if (column.OutsideSegment(searched))
        closing += "; u вне отрезка";
    // The labels above are written for J, and the symbol is put in once over the finished line, so
    // new text added to it should be written with J as well.
    return WithFunctionSymbol(closing, trace.function);
}

platform::StringList TraceBlock(const ColumnResult& column, Segment searched) {
    // The block is a heading, the entries and the closing line, in that order; even a trace
    // without records gives the first and the last. The column must have a trace.
    platform::StringList lines{std::string(column.method->header) + " на [" +
                               ExactText(searched.a) + "; " + ExactText(searched.b) + "]"};
    const MethodTrace& trace = *column.trace;
    for (const TraceEntry& entry : TraceEntries(trace))
        lines.push_back(entry.leftOut ? LeftOutLine(entry.leftOut)
                                      : TraceLine(RecordParts(trace.records[entry.record],
                                                              trace.function, trace.reference)));
    lines.push_back(ClosingLine(column, searched));
    return lines;
}

// Returns the text as a CSV field in one of three forms: unchanged, made valid and escaped, or
// quoted as well. "1.5" comes back as it is, while "1,5" gets quotes, since its comma would
// otherwise start a new field. Text that goes into a row without passing through here must be
// known to hold no comma or quote.
std::string CsvField(const std::string& text) {
    // the line ends and the other controls are escaped, and need no quotes
    const auto special = [](char c) { return c == ',' || c == '"'; };
    // plain printable ASCII, most fields, is its own field
    if (std::none_of(text.begin(), text.end(), [&special](char c) {
            // The conversion matters where char is signed: a byte of a Cyrillic letter would be
            // negative there and pass for a control character.
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x7F || (byte < 0x20 && c != '\t') || special(c);
        }))
        return text;
    // The text is made valid UTF-8 before it is escaped, and the need for quotes is judged on the
    // result, since that is what gets written. Cyrillic without commas or quotes leaves here
    // unquoted.
    const std::string valid = platform::EscapedText(platform::ValidUtf8(text));
    if (std::none_of(valid.begin(), valid.end(), special))
        return valid;
    std::string quoted = "\"";
    for (const char c : valid) {
        // Inside a quoted field a quote is written twice, so a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvHeader() {
    // Names 18 fields: the six of CsvStart, then twelve that CsvRows writes. The order is repeated
    // by hand in both, so a column added here has to be added there at the same place.
    return "line,A,B,Eps,delta,function,method,a,b,u,J(u),steps,J evaluations,J' evaluations,"
           "J'' evaluations,end,outside,message";
}

// Joins without quoting, so the fields must already have been through CsvField. An empty field
// still gets its comma, which keeps the later ones in their columns.
std::string Joined(const platform::StringList& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        line += fields[i];
    }
    return line;
}

platform::StringList CsvStart(std::int64_t line, const std::string& textA, const std::string& textB,
                              const CsvVariant& variant) {
    // The number of fields here has to equal kCsvStartFields, from which CsvRows works out how
    // many empty fields a row without methods needs.
    return {std::to_string(line),  CsvField(textA),         CsvField(textB),
            CsvField(variant.eps), CsvField(variant.delta), CsvField(variant.function)};
}

namespace {

// Appends the method's name as a CSV field; those of the methods, which every row names, are
// made once.
void AppendCsvName(std::string& row, const MethodDescription& method) {
    const std::span<const MethodDescription> all = AllMethods();
    // The names are made at the first call and kept for the life of the program, so later rows
    // only copy them.
    static const std::vector<std::string> names = [all] {
        std::vector<std::string> made;
        for (const MethodDescription& each : all)
            made.push_back(CsvField(each.header));
        return made;
    }();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (&method == &all[i]) {
            row += names[i];
            return;
        }
    row += CsvField(method.header);
}

} // namespace

platform::StringList CsvRows(std::int64_t line, const std::string& textA, const std::string& textB,
                             const CsvVariant& variant, const RunResult& run) {
    // The first six fields are the same in each row of the run, so they are escaped and joined
    // once.
    const std::string start = Joined(CsvStart(line, textA, textB, variant));
    const std::string message = run.message.value_or("");

    platform::StringList rows;
    // No searched segment means that the run ended before the methods. Its single row carries the
    // message or, without one, the second line of the report; the size is tested first because the
    // report may be shorter.
    if (!run.searched) {
        // the message, or the report's outcome line
        const std::string outcome = run.message             ? message
                                    : run.report.size() > 1 ? run.report[1]
                                                            : "";
        std::string row = start;
        // Each comma opens an empty field, from the method to the outside mark. With the header's
        // 18 columns that is 18 - 1 - 6 = 11, and the next comma opens the last field for the
        // outcome.
        row.append(kCsvFields - 1 - kCsvStartFields, ',');
        row += ',';
        row += CsvField(outcome);
        rows.push_back(std::move(row));
        return rows;
    }
    // the fields of every row from the method's name to the end of the segment, after it
    std::string segment = ",";
    // The segment starts with its comma and ends without one: from 0 to 2 it is ",0,2". Numbers
    // written by AppendExact hold no comma, so they need no CsvField.
    AppendExact(segment, run.searched->a);
    segment += ',';
    AppendExact(segment, run.searched->b);
    rows.reserve(run.columns.size());
    for (const ColumnResult& column : run.columns) {
        const Evaluations& evaluations = column.trace->evaluations;
        std::string row;
        row.reserve(start.size() + kCsvRowAfterStart);
        row += start;
        row += ',';
        AppendCsvName(row, *column.method);
        row += segment;
        row += ',';
        // The comma is written whether or not the value exists, so a method that failed leaves an
        // empty field and the later fields stay in their columns.
        if (column.u)
            AppendExact(row, *column.u);
        row += ',';
        if (column.valueAtU)
            AppendExact(row, *column.valueAtU);
        row += ',';
        if (column.steps)
            row += platform::IntToText(*column.steps);
        for (const std::int64_t count : {evaluations.j, evaluations.dj, evaluations.d2j}) {
            row += ',';
            row += std::to_string(count);
        }
        row += ',';
        // The end text can hold commas and Cyrillic, so unlike the numbers it has to go through
        // CsvField.
        row += CsvField(EndText(column));
        row += ',';
        // Three answers are possible: "да" for a point outside the segment, "нет" for one inside,
        // and an empty field where there is no point to judge.
        row += !column.u ? "" : column.OutsideSegment(*run.searched) ? "да" : "нет";
        row += ',';
        // The message belongs to the run, but only the row of the method that failed carries it.
        if (column.failedAt)
            row += CsvField(message);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string RuleText(Rule rule, FunctionSymbol symbol) {
    return WithFunctionSymbol(JRuleText(rule), symbol);
}

std::string RoleText(ValueRole role, FunctionSymbol symbol) {
    return WithFunctionSymbol(JRoleText(role), symbol);
}

} // namespace korvane
