// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

namespace platform {

// A text that is not a number, or a number beyond the range of doubles.
class NumberTextError : public std::runtime_error {
public:
    explicit NumberTextError(std::string_view text);
};

// Reads a number typed by the user: spaces, an optional sign, digits with the decimal
// separator, an optional exponent ("E" or "e", an optional sign, digits; no digits count as 0),
// spaces, and nothing else. The value is formed at extended precision and then stored as a
// double; a value too large for a double is an error, a value too small becomes zero or a
// subnormal.
double TextToNumber(std::string_view text, char separator);

// The same syntax, the value kept at extended precision: the extended value nearest the text.
long double TextToExtended(std::string_view text, char separator);

// The number text of the tables and reports: fixed point with two decimals, rounded half away
// from zero on the value's 18-significant-digit form, or, from 10^18 on, the exponent form
// ("1,5E20").
std::string FormatNumber(double value, char separator);

std::string IntToText(std::int32_t value);

// The text without its leading and trailing characters of codes 0 to 32.
std::string_view TrimBlanks(std::string_view text);

} // namespace platform

} // namespace korvane
