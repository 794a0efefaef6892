// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/VariantRun.h"

#include "formula/Formula.h"
#include "formula/ReferenceMinimiser.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "run/Objectives.h"

#include <charconv>
#include <string>
#include <variant>
#include <vector>

namespace korvane {

namespace {

// Runs the search methods on a typed formula, or passes the run to SearchRun where there is none.
// VariantRun picks the path: a formula goes to FormulaRun, blank Eps and δ go straight to
// SearchRun, and typed ones pass ReadMethodParams first. FormulaRun goes through parsing, segment,
// parameters, check by f′ and methods in that order, and stops at the first stage that refuses,
// with its own RunEnd. RunFormulaMethod then fills one table column per method, and a fault ends
// that column alone. The floating-point fault flags are state shared by these steps, so they are
// cleared between them.
bool Blank(const std::string& text) {
    return platform::TrimBlanks(text).empty();
}

// The least extended value that rounds to an infinity as a double: DBL_MAX and half its ulp.
constexpr long double kDoubleOverflowsFrom = 0x1p1024L - 0x1p970L;

// "раз" or "раза" after a count, as Russian says it.
const char* TimesWord(int count) {
    // The last two digits decide before the last one: 22 gives "раза", but 12, 13 and 14 give
    // "раз" although they end in 2 to 4.
    const int lastTwo = count % 100;
    const int last = count % 10;
    return last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? "раза" : "раз";
}

// "точке" or "точках" after "в" and a count.
const char* PointsWord(int count) {
    // 1 and 21 give "точке"; 11 and 5 give "точках".
    return count % 10 == 1 && count % 100 != 11 ? "точке" : "точках";
}

// The points shown by the report's line of the check; the rest are counted only.
constexpr std::size_t kPointsShown = 5;

// "-0,57, 0,57", the first few of the items and "…" for the rest.
template <class Item, class Text> std::string Listed(const std::vector<Item>& items, Text text) {
    std::string listed;
    for (std::size_t i = 0; i < items.size() && i < kPointsShown; ++i)
        listed += (i ? ", " : "") + text(items[i]);
    // Seven items give five and then ", …"; exactly five give no ellipsis.
    if (items.size() > kPointsShown)
        listed += ", …";
    return listed;
}

void ShowFormulaHeaders(ResultTable& table) {
    table.SetCell(0, 2, "Минимум (f(u)):");
}

// Fills the method's own table column: u in row 1, f(u) in row 2, the steps in row 3. A method
// that throws writes none of these cells, and its failure is kept in the returned column instead.
ColumnResult RunFormulaMethod(ResultTable& table, const MethodDescription& method,
                              const Formula& formula, Segment segment, const MethodParams& params,
                              char separator, MethodDetail detail, std::optional<double> reference,
                              RunWatch* watch) {
    ColumnResult result{&method, {}, {}, {}, {}, {}, {}, {}, {}};
    if (watch)
        watch->Begin(method);
    FormulaObjective objective(formula, kMethodBudget, watch);
    DetailObserver observer(result.trace, detail);
    // The trace starts out empty, so it is present here only if building the observer for this
    // detail has made one.
    if (result.trace) {
        result.trace->function = FunctionSymbol::F;
        result.trace->variantForm = true;
        result.trace->reference = reference;
    }
    // Declared outside the try, so that the handlers can still report how many steps the method
    // had made when it threw.
    std::int32_t steps = 0;
    double u = 0;
    try {
        // Flags left by earlier work would otherwise be taken by PendingFault below for a fault of
        // this method.
        platform::ClearFloatingPointFaults();
        u = method.variant(steps, segment.a, segment.b, objective, params, observer.Observer());
    } catch (const ObjectiveFault& fault) {
        result.MethodFailed(fault.kind, steps);
        result.faultAt = fault.at;
        result.faultIn = fault.what;
    } catch (...) {
        result.MethodFailed(platform::PendingFault(), steps);
    }
    // Has to follow the handlers, which read the flags, and runs on both paths so that the next
    // step starts without them.
    platform::ClearFloatingPointFaults();
    if (result.failedAt)
        return result;
    result.MethodReturned(u, steps);
    table.SetCell(method.column, 1, platform::FormatNumber(u, separator));
    // Asks the formula itself and not the objective, so this last value is not charged to the
    // method's budget.
    const FormulaValue value = formula.Value(u);
    // The method did return here, so u and the steps are still shown; only the cell of f(u) is
    // left unwritten and the column is marked as failed at u.
    if (value.fault) {
        result.failedAt = FailedAt::ValueAtU;
        result.fault = value.fault;
        result.faultAt = u;
        result.faultIn = Evaluation::J;
    } else {
        result.valueAtU = value.value;
        table.SetCell(method.column, 2, platform::FormatNumber(value.value, separator));
    }
    table.SetCell(method.column, 3, platform::IntToText(steps));
    return result;
}

// The order of the checks decides which message appears when several inputs are bad: the formula's
// error comes before the segment's, and the segment's before that of Eps or δ. The searched
// segment is set only once all checks are passed, so its absence tells a reader of the result that
// no method ran.
RunResult FormulaRun(const SearchRunIO& io, const VariantTexts& variant) {
    // A named local, so that it lasts through the parsing, the check and all the methods.
    const NormalArithmetic arithmetic;
    RunResult result;
    result.symbol = FunctionSymbol::F;
    result.variant = true;
    // Comes before the first check that can return, so that a refused run is cleared as well.
    ClearRunOutput(io);
    ShowFormulaHeaders(io.table);
    // Every exit goes through here, so the end, the stored message and the shown one cannot
    // differ. Without a message nothing is shown.
    const auto finish = [&](RunEnd end, std::optional<std::string> message) {
        result.end = end;
        result.message = std::move(message);
        if (result.message)
            io.messages.ShowMessage(*result.message);
        return result;
    };

    std::variant<Formula, FormulaError> parsed = Formula::Parse(*variant.function, io.separator);
    if (const FormulaError* error = std::get_if<FormulaError>(&parsed))
        return finish(RunEnd::FormulaRejected, error->message);
    // Refers into parsed, which therefore has to stay alive and unchanged until the last method
    // has run.
    const Formula& formula = std::get<Formula>(parsed);
    result.formulaText = formula.Text();

    Segment segment{};
    try {
        segment.a = platform::TextToNumber(io.inputs.TextA(), io.separator);
        segment.b = platform::TextToNumber(io.inputs.TextB(), io.separator);
    } catch (const platform::NumberTextError&) {
        return finish(RunEnd::InputUnreadable, kMessageBadData);
    }
    const ReadParams read = ReadMethodParams(variant.eps, variant.delta, io.separator);
    if (!read.params)
        return finish(RunEnd::ParameterRejected, read.message);
    result.params = *read.params;
    // A segment exactly Eps long is accepted; from 0 to 0.005 with Eps 0.01 is refused. Ends in
    // the wrong order give a negative length and are refused too, as Eps is positive by now, and
    // the negated form also refuses a NaN.
    if (!(result.params.eps <= static_cast<long double>(segment.b) - segment.a))
        return finish(RunEnd::SegmentTooShort, kMessageShortSegment);

    const DerivativeCheck check = CheckByDerivative(formula, segment.a, segment.b);
    // The check evaluates the function over the whole segment and may meet points where it faults;
    // those faults are already counted in its result.
    platform::ClearFloatingPointFaults();
    result.report = FormulaReport(result.formulaText, segment, check, result.params, io.separator);
    io.report.SetShown(true);
    io.report.SetLines(result.report);
    result.unimodalByCheck = check.Unimodal();
    result.monotoneByCheck = check.MonotoneEnd() != 0;
    // The report is already on show and says why, so this end needs no message of its own. With
    // anyway set the methods run regardless.
    if (!result.unimodalByCheck && !variant.anyway)
        return finish(RunEnd::NotUnimodal, std::nullopt);

    result.searched = segment;
    // Stays empty in an untraced run, and each method's trace receives the same value.
    if (io.traced) {
        result.reference = ReferenceMinimiser(formula, segment.a, segment.b);
        platform::ClearFloatingPointFaults();
    }
    // A failed method still adds its column and the loop goes on, so AllMethodsDone means that all
    // were tried, not that all succeeded.
    for (const MethodDescription& method : RunMethods(io.methods))
        result.columns.push_back(RunFormulaMethod(io.table, method, formula, segment, result.params,
                                                  io.separator, DetailOf(io), result.reference,
                                                  io.watch));
    return finish(RunEnd::AllMethodsDone, std::nullopt);
}

} // namespace

// On return exactly one of params and message is set, so callers test params and may then use the
// message. Typed Eps 0.05 with a blank δ gives δ 0.005; with both blank the defaults set here
// stay.
ReadParams ReadMethodParams(const std::string& eps, const std::string& delta, char separator) {
    ReadParams read;
    MethodParams params{Eps, 0.001};
    try {
        if (!Blank(eps)) {
            params.eps = platform::TextToExtended(eps, separator);
            // beyond a double, as a segment's end would be; compared, not rounded, so that no
            // overflow is left pending
            if (params.eps >= kDoubleOverflowsFrom || params.eps <= -kDoubleOverflowsFrom) {
                read.message = kMessageBadData;
                return read;
            }
            // Zero and negative values end here as well, and the negated comparison also catches a
            // NaN.
            if (!(params.eps >= kSmallestEps)) {
                read.message = kMessageEpsTooSmall;
                return read;
            }
            // Only a typed Eps moves δ away from 0.001, and this has to come before the δ text is
            // read, which replaces it.
            params.delta = static_cast<double>(params.eps / 10);
        }
        if (!Blank(delta))
            params.delta = platform::TextToNumber(delta, separator);
    } catch (const platform::NumberTextError&) {
        read.message = kMessageBadData;
        return read;
    }
    // Tested before the comparison with Eps, so that zero or a negative δ gets its own message
    // instead of passing as small enough.
    if (!(params.delta > 0)) {
        read.message = kMessageDeltaNotPositive;
        return read;
    }
    // Also catches a typed δ against the default Eps: 0.02 alone is refused, since Eps is then
    // 0.01.
    if (!(params.delta < params.eps)) {
        read.message = kMessageDeltaNotBelowEps;
        return read;
    }
    read.params = params;
    return read;
}

std::string ParameterText(long double value, char separator) {
    // Rounded first, because a δ widened from double would, in a wider long double, print the long
    // tail of its binary value instead of the short text.
    const double stored = static_cast<double>(value);
    // Wide enough for the largest double in fixed form, which has 309 digits before the point, so
    // the error code of to_chars needs no test.
    char buffer[400];
    // the smaller ones as a power of ten, the way the messages write one: 1E-7
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, stored,
                      stored >= 1e-4 ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, written.ptr);
    // to_chars pads the exponent to two digits: in "1e-07" the part after the e reads as -7, and
    // the text becomes "1E-7".
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        const int exponent = std::stoi(text.substr(e + 1));
        text = text.substr(0, e) + "E" + std::to_string(exponent);
    }
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

std::string ParametersLine(const MethodParams& params, char separator) {
    return "Eps = " + ParameterText(params.eps, separator) +
           ", δ = " + ParameterText(params.delta, separator);
}

// Gives three lines in a fixed order: the formula, the outcome of the check, the parameters. The
// comparison table picks the outcome by its index 1, so the order has to stay. The cases go from
// the gravest down: undefined, discontinuous, unimodal, and last the sign changes of f′.
platform::StringList FormulaReport(const std::string& formulaText, Segment segment,
                                   const DerivativeCheck& check, const MethodParams& params,
                                   char separator) {
    std::string ends = "[";
    ends += platform::FormatNumber(segment.a, separator);
    ends += "; ";
    ends += platform::FormatNumber(segment.b, separator);
    ends += "]";
    const auto number = [separator](double u) { return platform::FormatNumber(u, separator); };
    std::string outcome;
    if (!check.Defined()) {
        outcome = "На промежутке " + ends + " функция не определена: не вычисляется в " +
                  std::to_string(check.undefinedSamples) + " " +
                  PointsWord(check.undefinedSamples) + " (около u ≈ " +
                  Listed(check.undefinedNear,
                         [&](const SampleRun& run) {
                             // A run of a single sample is written as one number, a longer one as
                             // its first and last points.
                             return run.first == run.last
                                        ? number(run.first)
                                        : number(run.first) + " … " + number(run.last);
                         }) +
                  ")";
    } else if (!check.Continuous()) {
        outcome = "На промежутке " + ends + " функция, по-видимому, разрывна около u ≈ " +
                  Listed(check.breaksNear, number);
    } else if (check.Unimodal()) {
        outcome = "Промежуток унимодальности: " + ends;
        // The sign names the end with the minimum, negative for a and positive for b; 0 means that
        // f is not monotone.
        if (check.MonotoneEnd() != 0)
            outcome += std::string("; f монотонна: минимум на конце ") +
                       (check.MonotoneEnd() < 0 ? "a" : "b");
    } else {
        outcome = "На промежутке " + ends + " функция, по-видимому, не унимодальна: f′ меняет " +
                  "знак " + std::to_string(check.signChanges) + " " + TimesWord(check.signChanges) +
                  " (около u ≈ " + Listed(check.changesNear, number) + ")";
    }
    // Added to whichever outcome was chosen, as f′ may fail at samples where f itself has a value.
    if (check.faultedSamples > 0)
        outcome += "; f′ не вычисляется в " + std::to_string(check.faultedSamples) + " " +
                   PointsWord(check.faultedSamples);
    return {"Функция f(u) = " + formulaText, outcome, ParametersLine(params, separator)};
}

RunResult VariantRun(const SearchRunIO& io, const VariantTexts& variant) {
    if (variant.function)
        return FormulaRun(io, variant);
    // io goes on unchanged, so SearchRun sees whatever parameters it already held.
    if (Blank(variant.eps) && Blank(variant.delta))
        return SearchRun(io);
    const ReadParams read = ReadMethodParams(variant.eps, variant.delta, io.separator);
    if (!read.params) {
        // SearchRun is not reached on this path, so the output is cleared here.
        ClearRunOutput(io);
        RunResult result;
        result.end = RunEnd::ParameterRejected;
        result.message = read.message;
        io.messages.ShowMessage(*result.message);
        return result;
    }
    // The parameters go into a copy; the caller's io stays as it was for the next run.
    SearchRunIO withParams = io;
    withParams.params = *read.params;
    withParams.paramsGiven = true;
    return SearchRun(withParams);
}

} // namespace korvane
