// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/TeachingText.h"

#include "window/USearchRun.h"

#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

// start-up tests shown at the beginning and at the end of a long search
constexpr std::size_t kShownFirst = 3;
constexpr std::size_t kShownLast = 2;

// Distance of an estimate from 1, the minimiser of J, with four significant digits: 0.75 gives
// 2.500e-01.
std::string ErrorText(double estimate) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3e", std::fabs(estimate - 1));
    return buffer;
}

// The step's number reads differently by phase: the index of a reduction or step, or the count of
// moves made so far in the start-up search. The start and the stop test print no number.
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
    case Phase::Step:
        return "шаг " + std::to_string(step.number);
    case Phase::StopTest:
        return "остановка";
    }
    // Reached only if the phase holds none of the listed values; the switch has no default, so a
    // new phase needs its own case.
    return "";
}

// Builds one line from left to right: phase, the named values in their recorded order, L, the rule
// if there is one, then u and its error. Numbers go through ExactText, so they can be read back
// unchanged; only the error is rounded.
std::string RecordLine(const RecordedStep& step) {
    std::string line = "  " + PhaseText(step) + ":";
    for (const RecordedValue& value : step.values)
        line += " " + value.name + "=" + ExactText(value.value);
    line += " | L=" + ExactText(static_cast<double>(step.length));
    if (!step.rule.empty())
        line += " | " + step.rule;
    line += " | u=" + ExactText(step.estimate) + " |u-1|=" + ErrorText(step.estimate);
    return line;
}

// Tests and skips count alike, so both can fall into the part that TraceBlock leaves out.
bool StartUp(const RecordedStep& step) {
    return step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip;
}

// Joins the fields as they are, without quoting; a text that may hold a comma, quote or line break
// must go through CsvField first.
std::string Joined(const platform::StringList& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + fields[i];
    return line;
}

} // namespace

// 17 significant digits are enough to read any double back to the same value, so 0.1 prints as
// 0.10000000000000001. The longest result has 24 characters and fits the buffer.
std::string ExactText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

platform::StringList TraceBlock(const MethodTrace& trace, const std::string& methodName) {
    platform::StringList lines{methodName + " на [" + ExactText(trace.a) + "; " +
                               ExactText(trace.b) + "]"};
    const auto& records = trace.records;
    // Starts past the last record, so that the minimum below takes the index of the first start-up
    // record found.
    std::size_t firstStartUp = records.size();
    std::size_t startUpCount = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (StartUp(records[i])) {
            firstStartUp = std::min(firstStartUp, i);
            ++startUpCount;
        }
    // Shortening starts at seven records: with six, the note would take the place of a single line
    // and save nothing. With seven, the first three and last two are shown and the note says 2.
    const bool shortened = startUpCount > kShownFirst + kShownLast + 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (shortened && StartUp(records[i])) {
            // This is the position among the start-up records only while they follow one another
            // with no other phase between them.
            const std::size_t index = i - firstStartUp;
            if (index == kShownFirst) {
                // the tests left out lie between the shown ones; each was one move
                const std::size_t leftOut = startUpCount - kShownFirst - kShownLast;
                lines.push_back("  … ещё " + std::to_string(leftOut) + " сдвигов x2 на Eps …");
            }
            // The subtraction cannot wrap below zero, because a shortened search has at least
            // seven start-up records.
            if (index >= kShownFirst && index < startUpCount - kShownLast)
                continue;
        }
        lines.push_back(RecordLine(records[i]));
    }
    std::string closing = "  итог: ";
    // A method broken off has no u to report, while a failure at the result still has u and lacks
    // only J(u). The evaluation counts and the end are printed in either case.
    if (trace.failedInMethod) {
        closing += "метод прерван";
    } else {
        closing += "u=" + ExactText(trace.u);
        closing +=
            trace.failedAtResult ? ", J(u) не вычисляется" : ", J(u)=" + ExactText(trace.valueAtU);
        closing += ", |u-1|=" + ErrorText(trace.u) + ", шагов: " + std::to_string(trace.steps);
    }
    closing += "; вычислений J: " + std::to_string(trace.evaluations[0]) +
               ", J': " + std::to_string(trace.evaluations[1]) +
               ", J'': " + std::to_string(trace.evaluations[2]) + "; конец: " + EndText(trace);
    if (trace.OutsideSegment())
        closing += "; u вне отрезка";
    lines.push_back(closing);
    return lines;
}

// Quotes only where needed: a"b becomes "a""b", and plain text comes back unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Fifteen columns; CsvRows fills them by position, so a change here needs the same change in both
// kinds of row there.
std::string CsvHeader() {
    return "line,A,B,method,a,b,u,J(u),steps,J evaluations,J' evaluations,J'' evaluations,end,"
           "outside,message";
}

// Runs the search once for its outcome and messages, then traces each method that ran again to get
// the numbers for its row.
platform::StringList CsvRows(int line, const std::string& textA, const std::string& textB) {
    const PlainInputTexts inputs(textA, textB);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    const RunOutcome outcome = SearchRun({inputs, table, report, messages});
    const platform::StringList start{std::to_string(line), CsvField(textA), CsvField(textB)};

    platform::StringList rows;
    if (outcome.end != RunEnd::AllMethodsDone && outcome.end != RunEnd::FailedInColumn) {
        platform::StringList fields = start;
        // Pads the three starting fields with empty ones up to "outside", so that the message
        // lands in the fifteenth column.
        fields.resize(14);
        const std::string message = messages.shown.empty()
                                        ? (report.lines.size() > 1 ? report.lines[1] : "")
                                        : messages.shown.front();
        fields.push_back(CsvField(message));
        rows.push_back(Joined(fields));
        return rows;
    }
    // The failed column is included, so its row carries the message; later columns get no row.
    const int lastColumn =
        outcome.end == RunEnd::FailedInColumn ? outcome.failedColumn : kGridColumns - 1;
    for (int column = 1; column <= lastColumn; ++column) {
        // Traced on the segment the run searched, taken from its outcome and not read again from
        // the texts.
        const MethodTrace trace = TraceColumn(column, outcome.searchedA, outcome.searchedB);
        platform::StringList fields = start;
        fields.push_back(CsvField(MethodHeader(column)));
        fields.push_back(ExactText(trace.a));
        fields.push_back(ExactText(trace.b));
        // Fields without a value stay empty instead of being dropped, which keeps the later
        // columns in place.
        fields.push_back(trace.failedInMethod ? "" : ExactText(trace.u));
        fields.push_back(trace.Failed() ? "" : ExactText(trace.valueAtU));
        fields.push_back(trace.failedInMethod ? "" : std::to_string(trace.steps));
        for (const std::int64_t count : trace.evaluations)
            fields.push_back(std::to_string(count));
        fields.push_back(CsvField(EndText(trace)));
        fields.push_back(trace.failedInMethod ? "" : trace.OutsideSegment() ? "да" : "нет");
        // Relies on a failed trace coming with at least one message from the run.
        fields.push_back(trace.Failed() ? CsvField(messages.shown.front()) : "");
        rows.push_back(Joined(fields));
    }
    return rows;
}

// The views point at string literals, so callers may keep them for the whole run of the program.
std::string_view RuleText(Rule rule) {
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
    // Eps is lost in rounding here: at x2 = 1E17 adding 0.01 gives x2 again, so further moves
    // would never advance.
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
    case Rule::SlopeSmall:
        return "|J'(u)| <= Eps";
    case Rule::NearRightEnd:
        return "b - u <= Eps";
    case Rule::NearLeftEnd:
        return "u - a <= Eps";
    case Rule::NewtonStep:
        return "u' := u - J'(u) / J''(u)";
    }
    return "";
}

} // namespace korvane
