// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzChecks.h"

#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <xmmintrin.h>

namespace korvane {

namespace fuzzcheck {

namespace {

// Turns raw bytes into runs of the search and of the number reader and writer, and returns a line
// of text for each broken rule, so an empty list means that none was found. The bytes are split
// into two texts, a run on them fills a RunRecord, and its cells, messages, report and numbers are
// then held against the way the run says it ended. The same input runs again with tracing on, and
// a default run follows it, so that both tracing and state left behind by an input would show as a
// difference. The default runs they are compared with are made once and must exist before the
// first input runs.
const char* const kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                 "sqrt(1/5). Точное решение: u=1";
// The second report line carries the numbers of the segment, so only the fixed text around them is
// compared.
const std::string kUnimodalStart = "Промежуток унимодальности: [";
const std::string kNotUnimodalStart = "На промежутке [";
const std::string kNotUnimodalEnd = "] функция не унимодальна";

// The x87 control word and the SSE control bits after a reset: round to nearest, extended
// precision, every exception masked.
constexpr std::uint16_t kNormalX87Control = 0x037F;
constexpr unsigned kNormalSseControl = 0x1F80;
// The low six bits of MXCSR are sticky exception flags, which ordinary inexact arithmetic sets.
// They are masked out before the comparison, so that 0x1FA0, the normal word with the inexact
// flag, still counts as normal.
constexpr unsigned kSseStatusBits = 0x3F;

bool StartsWith(const std::string& text, const std::string& start) {
    // compare cuts the range to the text's end, so a text shorter than start is unequal and not an
    // error.
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first: without it the subtraction would wrap round and compare would
    // throw for a position past the end.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Plain ASCII digits whatever the locale. Unlike std::isdigit, it is defined for negative chars
// too, such as the bytes of Cyrillic letters where char is signed.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A step count: a decimal integer without leading zeros; steps are only ever added.
bool IsStepText(const std::string& text) {
    // "0" passes, while "07" and the empty text do not; a sign fails in the loop below.
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

const char* EndName(RunEnd end) {
    // There is no default label, so that a compiler can warn when an end is added to RunEnd and
    // not here. The return after the switch serves a value outside the enumeration.
    switch (end) {
    case RunEnd::InputUnreadable:
        return "InputUnreadable";
    case RunEnd::SegmentTooShort:
        return "SegmentTooShort";
    case RunEnd::NotUnimodal:
        return "NotUnimodal";
    case RunEnd::AllMethodsDone:
        return "AllMethodsDone";
    case RunEnd::FailedInColumn:
        return "FailedInColumn";
    case RunEnd::FormulaRejected:
        return "FormulaRejected";
    case RunEnd::ParameterRejected:
        return "ParameterRejected";
    }
    return "an end that does not exist";
}

std::string CellName(int column, int row) {
    return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// How much of a result column a run may have written.
enum class ColumnState { Empty, AtMostU, Complete };

// Rows 1 to 3 hold u, J(u) and the step count; row 0 is the header, which CheckRunRecord compares.
// Problems are added to the list and checking goes on, so one column can give several.
void CheckColumn(const PlainResultTable& table, int column, ColumnState state, char separator,
                 std::vector<std::string>& problems) {
    const std::string& u = table.Cell(column, 1);
    const std::string& j = table.Cell(column, 2);
    const std::string& steps = table.Cell(column, 3);
    if (state == ColumnState::Complete) {
        if (!IsNumberText(u, separator))
            problems.push_back(CellName(column, 1) + " is not a number text: " + u);
        if (!IsNumberText(j, separator))
            problems.push_back(CellName(column, 2) + " is not a number text: " + j);
        if (!IsStepText(steps))
            problems.push_back(CellName(column, 3) + " is not a step count: " + steps);
        return;
    }
    // The column a run failed in may show u or not, depending on whether the fault came after u
    // was written. J(u) and the steps must be empty in either case.
    if (state == ColumnState::AtMostU) {
        if (!u.empty() && !IsNumberText(u, separator))
            problems.push_back(CellName(column, 1) + " is not a number text: " + u);
    } else if (!u.empty()) {
        problems.push_back(CellName(column, 1) + " should be empty: " + u);
    }
    if (!j.empty())
        problems.push_back(CellName(column, 2) + " should be empty: " + j);
    if (!steps.empty())
        problems.push_back(CellName(column, 3) + " should be empty: " + steps);
}

std::uint16_t X87ControlWord() {
    std::uint16_t word = 0;
    // fnstcw, unlike fstcw, does not first raise a pending unmasked exception, so reading the word
    // cannot itself set off a fault.
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from,
            const std::string& context) {
    for (const std::string& problem : from)
        to.push_back(context + problem);
}

// The result holds the numbers whose texts the cells show, a column per method that ran.
void CheckResultNumbers(const RunRecord& record, char separator,
                        std::vector<std::string>& problems) {
    const RunResult& result = record.result;
    const bool methodsRan =
        result.end == RunEnd::AllMethodsDone || result.end == RunEnd::FailedInColumn;
    // An end before the first method must leave neither a searched segment nor columns in the
    // result.
    if (!methodsRan && (result.searched || !result.columns.empty()))
        problems.push_back(std::string("a searched segment or columns after ") +
                           EndName(result.end));
    // The failed column counts among the columns: a failure in column 3 gives three of them, two
    // whole and the last one partial.
    const std::size_t expected =
        result.end == RunEnd::AllMethodsDone   ? RunMethods(kWindowMethods).size()
        : result.end == RunEnd::FailedInColumn ? static_cast<std::size_t>(result.FailedColumn())
                                               : 0;
    if (result.columns.size() != expected)
        problems.push_back("the result has " + std::to_string(result.columns.size()) +
                           " columns after " + EndName(result.end));
    for (const ColumnResult& column : result.columns) {
        const int at = column.method->column;
        const bool whole = !column.failedAt;
        // This works both ways: a whole column must hold all three numbers, and a failed one must
        // lack at least one of them.
        if (whole != (column.u && column.valueAtU && column.steps))
            problems.push_back("column " + std::to_string(at) + " lacks a number");
        // Checked for a failed column as well, since its u may already have been shown when the
        // fault came.
        if (column.u && record.table.Cell(at, 1) != platform::FormatNumber(*column.u, separator))
            problems.push_back(CellName(at, 1) + " is not the text of u");
        if (whole &&
            record.table.Cell(at, 2) != platform::FormatNumber(*column.valueAtU, separator))
            problems.push_back(CellName(at, 2) + " is not the text of J(u)");
        if (whole && record.table.Cell(at, 3) != platform::IntToText(*column.steps))
            problems.push_back(CellName(at, 3) + " is not the step count");
        if (whole && !(std::isfinite(*column.u) && std::isfinite(*column.valueAtU)))
            problems.push_back("column " + std::to_string(at) + " holds a number not finite");
    }
}

} // namespace

// The lowest bit of the first byte chooses the layout. Even: the texts are divided by the first
// NUL, which is easy to write by hand. Odd: a two-byte length of the first text goes before them,
// so that it too can contain NUL bytes. Empty input gives two empty texts.
TextPair SplitInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    const char* rest = reinterpret_cast<const char*>(data + 1);
    std::size_t restSize = size - 1;
    if ((data[0] & 1) == 0) {
        const void* nul = std::memchr(rest, '\0', restSize);
        // Without a NUL everything belongs to the first text and the second is empty.
        if (nul == nullptr)
            return {std::string(rest, restSize), ""};
        const std::size_t lengthA = static_cast<std::size_t>(static_cast<const char*>(nul) - rest);
        // The dividing NUL goes into neither text; further ones stay in the second.
        return {std::string(rest, lengthA),
                std::string(rest + lengthA + 1, restSize - lengthA - 1)};
    }
    // With fewer than two bytes left there is no length to read: the first text is empty and a
    // byte that remains goes to the second.
    std::size_t lengthA = 0;
    if (restSize >= 2) {
        // Low byte first: 5 and 1 give 5 + 256 = 261.
        lengthA = static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8;
        rest += 2;
        restSize -= 2;
    }
    // A length beyond the input is cut, not refused, so every input gives a pair: 261 with 10
    // bytes left puts all 10 into the first text.
    if (lengthA > restSize)
        lengthA = restSize;
    return {std::string(rest, lengthA), std::string(rest + lengthA, restSize - lengthA)};
}

RunRecord RunSearch(const std::string& a, const std::string& b, char separator, bool traced) {
    RunRecord record;
    // Cell (0, 0) is never written by anyone, so it stays empty.
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = column == 0 ? 1 : 0; row < kGridRows; ++row)
            record.table.SetCell(column, row, "from an earlier run");
    record.report.lines = {"from an earlier run"};
    // A run that ends without a report must hide the one that is already shown.
    record.report.shown = true;
    const PlainInputTexts inputs(a, b);
    record.result =
        SearchRun({inputs, record.table, record.report, record.messages, separator, traced});
    return record;
}

namespace {

// Compares the bits, not the values: +0 and -0 differ, and a NaN equals one with the same bits.
// Two absent numbers are the same.
bool SameBits(std::optional<double> x, std::optional<double> y) {
    return x.has_value() == y.has_value() &&
           (!x || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y));
}

} // namespace

// Two runs are the same only when their ends, cells, report, messages and columns agree, the
// numbers to the last bit and not merely as the rounded texts in the cells.
bool SameRecord(const RunRecord& x, const RunRecord& y) {
    if (x.result.end != y.result.end || x.result.FailedColumn() != y.result.FailedColumn() ||
        x.table.cells != y.table.cells || x.report.lines != y.report.lines ||
        x.report.shown != y.report.shown || x.messages.shown != y.messages.shown ||
        x.result.columns.size() != y.result.columns.size())
        return false;
    // The numbers of columns were found equal above, so one index serves both lists.
    for (std::size_t i = 0; i < x.result.columns.size(); ++i) {
        const ColumnResult& cx = x.result.columns[i];
        const ColumnResult& cy = y.result.columns[i];
        if (cx.method != cy.method || !SameBits(cx.u, cy.u) ||
            !SameBits(cx.valueAtU, cy.valueAtU) || cx.steps != cy.steps ||
            cx.failedAt != cy.failedAt)
            return false;
    }
    return true;
}

// A strict decoder: besides broken sequences it refuses overlong forms, surrogates and codes above
// U+10FFFF. The empty text is valid.
bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // Written as a subtraction, which cannot wrap because i is below the size here; it stops a
        // sequence cut off by the end of the text from being read past it.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each further byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            code = code << 6 | (next & 0x3Fu);
        }
        // Two-byte forms need no test here, since the leads C0 and C1, which could only begin
        // overlong ones, were refused above. E0 80 80 is caught here, as its code 0 is below
        // 0x800.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Accepts just the two forms in which numbers are expected in the cells, fixed point and exponent,
// told apart by the letter E. It is stricter than a reader of numbers has to be: a plus sign,
// spaces or the other separator fail.
bool IsNumberText(const std::string& text, char separator) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++pos;
    const std::size_t ePos = text.find('E');
    if (ePos == std::string::npos) {
        // fixed point: integer digits without leading zeros, the separator, two decimals
        const std::size_t sepPos = text.find(separator, pos);
        // The length fixes the two decimals: in "-12,50" the digits start at 1, the separator is
        // at 3 and the size must be 6. A separator with no digit before it fails too.
        if (sepPos == std::string::npos || sepPos == pos || text.size() != sepPos + 3)
            return false;
        // "0,50" passes and "00,50" does not.
        if (text[pos] == '0' && sepPos - pos > 1)
            return false;
        for (std::size_t i = pos; i < text.size(); ++i)
            if (i != sepPos && !IsDigit(text[i]))
                return false;
        // a value that rounds to zero has no sign
        return !(negative &&
                 text.compare(pos, std::string::npos, std::string("0") + separator + "00") == 0);
    }
    // exponent form: a first digit that is not 0, the further digits without trailing zeros,
    // E and an exponent of 18 or more without a sign
    if (ePos == pos || text[pos] < '1' || text[pos] > '9')
        return false;
    // A single digit needs no separator, as in "1E18". Otherwise the separator and at least one
    // digit must follow, so "1,5E20" passes while "1,E20" and "1,50E20" fail.
    if (ePos > pos + 1) {
        if (text[pos + 1] != separator || ePos == pos + 2 || text[ePos - 1] == '0')
            return false;
        for (std::size_t i = pos + 2; i < ePos; ++i)
            if (!IsDigit(text[i]))
                return false;
    }
    const std::string exponent = text.substr(ePos + 1);
    // Two or three digits at most, which also keeps std::stoi below from overflowing.
    if (exponent.size() < 2 || exponent.size() > 3 || exponent[0] == '0')
        return false;
    for (char c : exponent)
        if (!IsDigit(c))
            return false;
    const int value = std::stoi(exponent);
    // 308 is the largest decimal exponent of a finite double.
    return value >= 18 && value <= 308;
}

// Takes the end the run reports as given and derives from it what the message, the report, the
// cells and the result's numbers must be. It does not stop at the first problem, so the list
// describes the whole record.
std::vector<std::string> CheckRunRecord(const RunRecord& record, char separator) {
    std::vector<std::string> problems;
    const auto reportShownFor = [](RunEnd end) {
        return end == RunEnd::NotUnimodal || end == RunEnd::AllMethodsDone ||
               end == RunEnd::FailedInColumn;
    };
    const RunResult& result = record.result;
    const RunEnd end = result.end;

    PlainResultTable headers;
    // The expected headers come from FillHeaders itself, so a change of their wording needs no
    // change here.
    FillHeaders(headers);
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) {
            const std::string& cell = record.table.Cell(column, row);
            if (!IsValidUtf8(cell))
                problems.push_back(CellName(column, row) + " is not valid UTF-8");
            if ((column == 0 || row == 0) && cell != headers.Cell(column, row))
                problems.push_back(CellName(column, row) + " is not its header: " + cell);
        }

    // the message: one for the ends that have one, none otherwise
    const char* message = nullptr;
    // A failure inside a method shows the same message as unreadable input; only the state of the
    // columns tells the two apart.
    if (end == RunEnd::InputUnreadable || end == RunEnd::FailedInColumn)
        message = kMessageBadData;
    else if (end == RunEnd::SegmentTooShort)
        message = kMessageShortSegment;
    if (message == nullptr && !record.messages.shown.empty())
        problems.push_back(std::string("a message after ") + EndName(end) + ": " +
                           record.messages.shown[0]);
    if (message != nullptr &&
        (record.messages.shown.size() != 1 || record.messages.shown[0] != message))
        problems.push_back(std::string("not exactly the one message of ") + EndName(end) + " (" +
                           std::to_string(record.messages.shown.size()) + " shown)");

    const int failedColumn = result.FailedColumn();
    if (end == RunEnd::FailedInColumn) {
        // Methods have columns from 1 up, since column 0 holds the row headers. A failed column of
        // 0 stands for no failure, which every other end must give.
        if (failedColumn < 1 || failedColumn >= kGridColumns)
            problems.push_back("failed in column " + std::to_string(failedColumn) +
                               ", which has no method");
    } else if (failedColumn != 0) {
        problems.push_back(std::string("a failed column with ") + EndName(end));
    }
    if (result.message != (message ? std::optional<std::string>(message) : std::nullopt))
        problems.push_back(std::string("the result's message does not fit ") + EndName(end));
    // The result must repeat the lines shown, or hold none where the end has no report.
    if (reportShownFor(end) ? result.report != record.report.lines : !result.report.empty())
        problems.push_back("the result's report is not the report shown");

    const bool reportShown = reportShownFor(end);
    const platform::StringList& lines = record.report.lines;
    if (record.report.shown != reportShown)
        problems.push_back(std::string("the report is ") + (record.report.shown ? "" : "not ") +
                           "shown after " + EndName(end));
    if (!reportShown && !lines.empty())
        problems.push_back(std::string("report lines after ") + EndName(end));
    if (reportShown) {
        if (lines.size() != 2) {
            problems.push_back("the report has " + std::to_string(lines.size()) + " lines");
        } else {
            if (lines[0] != kDescription)
                problems.push_back("report line 1 is not the description: " + lines[0]);
            // A run that failed in a column got past the check of the segment, so its report still
            // has the line of a unimodal one.
            const bool fits =
                end == RunEnd::NotUnimodal
                    ? StartsWith(lines[1], kNotUnimodalStart) && EndsWith(lines[1], kNotUnimodalEnd)
                    : StartsWith(lines[1], kUnimodalStart) && EndsWith(lines[1], "]");
            if (!fits)
                problems.push_back(std::string("report line 2 does not fit ") + EndName(end) +
                                   ": " + lines[1]);
        }
    }
    for (const std::string& line : lines)
        if (!IsValidUtf8(line))
            problems.push_back("a report line is not valid UTF-8");

    for (int column = 1; column < kGridColumns; ++column) {
        ColumnState state = ColumnState::Empty;
        if (end == RunEnd::AllMethodsDone)
            state = ColumnState::Complete;
        else if (end == RunEnd::FailedInColumn)
            state = column < failedColumn    ? ColumnState::Complete
                    : column == failedColumn ? ColumnState::AtMostU
                                             : ColumnState::Empty;
        CheckColumn(record.table, column, state, separator, problems);
    }
    CheckResultNumbers(record, separator, problems);
    return problems;
}

// The rounding, precision and exception masks belong to the thread and outlast a run, so a change
// left behind would alter the numbers of the runs that follow.
std::vector<std::string> CheckArithmeticNormal() {
    std::vector<std::string> problems;
    if (platform::FloatingPointFaultPending())
        problems.push_back("a floating-point fault is pending");
    if (X87ControlWord() != kNormalX87Control)
        problems.push_back("the x87 control word is " + std::to_string(X87ControlWord()));
    if ((_mm_getcsr() & ~kSseStatusBits) != kNormalSseControl)
        problems.push_back("the SSE control register is " + std::to_string(_mm_getcsr()));
    return problems;
}

const DefaultRuns& DefaultReference() {
    // Built on the first call and kept from then on, so later inputs are compared with the same
    // two runs.
    static const DefaultRuns runs{RunSearch("0", "3", ','), RunSearch("0", "3", '.')};
    return runs;
}

std::vector<std::string> CheckSearchInput(const std::uint8_t* data, std::size_t size) {
    // Taken before the input runs: otherwise the first input could affect the very runs that later
    // ones are measured against.
    const DefaultRuns& reference = DefaultReference();
    const TextPair texts = SplitInput(data, size);
    std::vector<std::string> problems;
    for (const char separator : {',', '.'}) {
        const std::string context = std::string("with '") + separator + "': ";
        const RunRecord record = RunSearch(texts.a, texts.b, separator);
        Append(problems, CheckRunRecord(record, separator), context);
        // Looked at straight after the run, before the further runs below can change the state.
        Append(problems, CheckArithmeticNormal(), context);
        // Tracing may only observe: the traced run must give the same numbers, bit for bit.
        if (!SameRecord(RunSearch(texts.a, texts.b, separator, true), record))
            problems.push_back(context + "the traced run differs");
        // The default segment is run again after each input, so anything the input left in shared
        // state shows as a difference from the reference.
        const RunRecord after = RunSearch("0", "3", separator);
        if (!SameRecord(after, separator == ',' ? reference.comma : reference.point))
            problems.push_back(context + "the default run that follows differs");
    }
    return problems;
}

// Checks reading and writing apart from any search. Each text is read with both separators, and
// the last eight bytes of the input, taken as a double, are written and read back.
std::vector<std::string> CheckNumberInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    const TextPair texts = SplitInput(data, size);
    for (const std::string* text : {&texts.a, &texts.b}) {
        for (const char separator : {',', '.'}) {
            const std::string context = std::string("reading with '") + separator + "': ";
            // The same text with the other separator in place of this one must read the same.
            const char other = separator == ',' ? '.' : ',';
            std::string swapped = *text;
            // Both characters are exchanged in one pass: "1,5.2" becomes "1.5,2". Replacing one
            // and then the other would turn both into the same character.
            for (char& c : swapped)
                if (c == separator)
                    c = other;
                else if (c == other)
                    c = separator;
            // Clears what the reading before left, so that a pending fault found below belongs to
            // this text.
            platform::ResetFloatingPoint();
            double value = 0;
            bool read = false;
            try {
                // Refusing a text with NumberTextError is a proper outcome; another exception is
                // reported as a problem.
                value = platform::TextToNumber(*text, separator);
                read = true;
            } catch (const platform::NumberTextError&) {
            } catch (const std::exception& e) {
                problems.push_back(context + "a failure other than unreadable text: " + e.what());
            }
            if (read && !std::isfinite(value))
                problems.push_back(context + "a value that is not finite");
            if (read && platform::FloatingPointFaultPending())
                problems.push_back(context + "a fault pending after a text that was read");
            bool readSwapped = false;
            double swappedValue = 0;
            try {
                swappedValue = platform::TextToNumber(swapped, other);
                readSwapped = true;
            } catch (const platform::NumberTextError&) {
            }
            // The bytes are compared, so that a zero read with a different sign counts as a
            // difference.
            if (read != readSwapped || (read && std::memcmp(&value, &swappedValue, sizeof value)))
                problems.push_back(context + "the separators do not read alike");
        }
    }
    // These bytes overlap the texts, which does no harm and lets the input reach doubles of every
    // size.
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data + size - sizeof value, sizeof value);
        // Infinities and NaNs are skipped, as they have no number text to check.
        if (std::isfinite(value)) {
            for (const char separator : {',', '.'}) {
                const std::string text = platform::FormatNumber(value, separator);
                if (!IsNumberText(text, separator))
                    problems.push_back("writing gave no number text: " + text);
                try {
                    const double reread = platform::TextToNumber(text, separator);
                    // the exponent form keeps 18 significant digits, more than a double needs
                    if (text.find('E') != std::string::npos && reread != value)
                        problems.push_back("the exponent form does not read back: " + text);
                } catch (const std::exception&) {
                    problems.push_back("a written number does not read back: " + text);
                }
            }
        }
    }
    // Leaves no fault pending from the last readings for whatever the caller runs next.
    platform::ResetFloatingPoint();
    return problems;
}

} // namespace fuzzcheck

} // namespace korvane
