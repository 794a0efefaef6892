// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"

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

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

NumberTextError::NumberTextError(std::string_view text)
    : std::runtime_error("not a number: " + std::string(text)) {}

long double TextToExtended(std::string_view text, char separator) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    std::string normal; // the same number in the C locale's notation, for the conversion
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        normal += text[pos++];

    std::string integerDigits;
    pos = TakeDigits(text, pos, integerDigits);
    bool tookSeparator = false;
    std::string fractionDigits;
    if (pos < text.size() && text[pos] == separator) {
        tookSeparator = true;
        pos = TakeDigits(text, pos + 1, fractionDigits);
    }
    if (integerDigits.empty() && !tookSeparator)
        throw NumberTextError(text);

    std::string exponentDigits;
    char exponentSign = '+';
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            exponentSign = text[pos++];
        pos = TakeDigits(text, pos, exponentDigits);
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos != text.size())
        throw NumberTextError(text);

    normal += integerDigits.empty() ? "0" : integerDigits;
    normal += '.';
    normal += fractionDigits.empty() ? "0" : fractionDigits;
    normal += 'e';
    normal += exponentSign;
    normal += exponentDigits.empty() ? "0" : exponentDigits;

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

    // d.ddddddddddddddddde±x: the 18 significant digits and the decimal exponent.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 17);
    const std::string_view form(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t ePos = form.find('e');
    std::string digits;
    digits += form[0];
    digits += form.substr(2, ePos - 2);
    int exponent = 0;
    std::from_chars(form.data() + ePos + (form[ePos + 1] == '+' ? 2 : 1), form.data() + form.size(),
                    exponent);
    const bool negative = std::signbit(value);

    std::string text;
    if (exponent >= 18) {
        if (negative)
            text += '-';
        text += digits[0];
        const std::size_t last = digits.find_last_not_of('0');
        if (last > 0) {
            text += separator;
            text += digits.substr(1, last);
        }
        text += 'E';
        text += std::to_string(exponent);
        return text;
    }

    // hundredths: the value times 100, rounded half away from zero, as decimal digits
    const int keep = exponent + 3;
    std::string hundredths;
    if (keep >= static_cast<int>(digits.size())) {
        hundredths = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else if (keep >= 0) {
        hundredths = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5')
            Increment(hundredths);
    }
    const std::size_t firstNonZero = hundredths.find_first_not_of('0');
    hundredths = firstNonZero == std::string::npos ? "" : hundredths.substr(firstNonZero);
    if (hundredths.size() < 3)
        hundredths.insert(0, 3 - hundredths.size(), '0');

    if (negative && hundredths.find_first_not_of('0') != std::string::npos)
        text += '-';
    text += hundredths.substr(0, hundredths.size() - 2);
    text += separator;
    text += hundredths.substr(hundredths.size() - 2);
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
