// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace korvane {

namespace platform {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits that start at pos, appended to out; returns the position after them.
std::size_t TakeDigits(std::string_view text, std::size_t pos, std::string& out) {
    while (pos < text.size() && IsDigit(text[pos]))
        out += text[pos++];
    return pos;
}

// Text to extended independent of the process locale, which the window toolkit sets.
long double ParseExtendedInCLocale(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtold_l(text.c_str(), nullptr, cLocale);
}

} // namespace

NumberTextError::NumberTextError(std::string_view text)
    : std::runtime_error("not a number: " + std::string(text)) {}

long double TextToExtended(std::string_view text, char separator) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    // the same number in the C locale's notation, for the conversion: sign, integer digits (0
    // for none), the point, fraction digits (0 for none), the exponent (0 for none)
    std::string normal;
    normal.reserve(text.size() + 8);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        normal += text[pos++];

    const std::size_t integerStart = normal.size();
    pos = TakeDigits(text, pos, normal);
    const bool integerDigits = normal.size() > integerStart;
    if (!integerDigits)
        normal += '0';
    normal += '.';
    bool tookSeparator = false;
    bool fractionDigits = false;
    if (pos < text.size() && text[pos] == separator) {
        tookSeparator = true;
        const std::size_t fractionStart = normal.size();
        pos = TakeDigits(text, pos + 1, normal);
        fractionDigits = normal.size() > fractionStart;
    }
    if (!integerDigits && !tookSeparator)
        throw NumberTextError(text);
    if (!fractionDigits)
        normal += '0';

    normal += 'e';
    char exponentSign = '+';
    std::size_t exponentStart = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            exponentSign = text[pos++];
        normal += exponentSign;
        exponentStart = normal.size();
        pos = TakeDigits(text, pos, normal);
    } else {
        normal += exponentSign;
        exponentStart = normal.size();
    }
    if (normal.size() == exponentStart)
        normal += '0';
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos != text.size())
        throw NumberTextError(text);

    const long double extended = ParseExtendedInCLocale(normal);
    if (std::isinf(extended))
        throw NumberTextError(text);
    return extended;
}

double TextToNumber(std::string_view text, char separator) {
    const long double extended = TextToExtended(text, separator);
    const double stored = static_cast<double>(extended);
    if (std::isinf(stored))
        throw NumberTextError(text);
    return stored;
}

std::string FormatNumber(double value, char separator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    // d.ddddddddddddddddde±x: the 18 significant digits and the decimal exponent. The texts are
    // formed in buffers: the tables and the sweeps write many of them.
    char form[32];
    const auto written = std::to_chars(form, form + sizeof form, std::fabs(value),
                                       std::chars_format::scientific, 17);
    const char* const e = std::find(form, written.ptr, 'e');
    char digits[32];
    std::size_t count = 0;
    digits[count++] = form[0];
    for (const char* digit = form + 2; digit < e; ++digit)
        digits[count++] = *digit;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    const bool negative = std::signbit(value);

    std::string text;
    if (exponent >= 18) {
        if (negative)
            text += '-';
        text += digits[0];
        std::size_t last = count - 1;
        while (last > 0 && digits[last] == '0')
            --last;
        if (last > 0) {
            text += separator;
            text.append(digits + 1, last);
        }
        text += 'E';
        text += std::to_string(exponent);
        return text;
    }

    // hundredths: the value times 100, rounded half away from zero, as decimal digits in
    // [first, end), with a place before them for the carry; exponent < 18 keeps at most 20
    char hundredths[32];
    std::size_t first = 1;
    std::size_t end = 1;
    const int keep = exponent + 3;
    if (keep >= static_cast<int>(count)) {
        const std::size_t zeros = static_cast<std::size_t>(keep) - count;
        std::copy_n(digits, count, hundredths + end);
        end += count;
        std::fill_n(hundredths + end, zeros, '0');
        end += zeros;
    } else if (keep >= 0) {
        const std::size_t kept = static_cast<std::size_t>(keep);
        std::copy_n(digits, kept, hundredths + end);
        end += kept;
        if (digits[kept] >= '5') {
            std::size_t at = end;
            while (at > first && hundredths[at - 1] == '9')
                hundredths[--at] = '0';
            if (at > first)
                ++hundredths[at - 1];
            else
                hundredths[--first] = '1';
        }
    }
    while (first < end && hundredths[first] == '0')
        ++first;
    const std::size_t significant = end - first;
    // at least one digit before the separator and two after it
    const std::size_t padding = significant < 3 ? 3 - significant : 0;
    const std::size_t length = significant + padding;

    text.reserve(length + 2);
    if (negative && significant > 0)
        text += '-';
    text.append(padding, '0');
    text.append(hundredths + first, significant);
    text.insert(text.end() - 2, separator);
    return text;
}

std::string IntToText(std::int32_t value) {
    return std::to_string(value);
}

std::string_view TrimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace platform

} // namespace korvane
