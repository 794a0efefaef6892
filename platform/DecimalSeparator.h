// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace korvane {

namespace platform {

// The decimal separator of a locale name such as "ru_RU.UTF-8", "de_CH" or "C".
char DecimalSeparatorOfLocale(std::string_view localeName);

// The separator of the regional settings as the environment gives them: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty names the locale.
char DecimalSeparatorOfEnvironment(const char* lcAll, const char* lcNumeric, const char* lang);

// The regional decimal separator used by number reading and writing. It is read from the
// process environment on first use and can be set by the program.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

} // namespace platform

} // namespace korvane
