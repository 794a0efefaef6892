// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DecimalSeparator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvane {

namespace platform {

namespace {

// Languages whose numbers use a decimal comma in their usual territories (the common locale
// data), and the territories where such a language writes a point instead.
constexpr std::array<std::string_view, 47> kCommaLanguages = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lb", "lt", "lv", "mk", "nb", "nl",
    "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};

// Entries take an underscore and exact case, since the lookup compares whole names after turning
// hyphens into underscores.
constexpr std::array<std::string_view, 17> kPointTerritories = {
    "de_CH", "de_LI", "it_CH", "es_MX", "es_US", "es_DO",  "es_GT", "es_HN", "es_NI",
    "es_PA", "es_PE", "es_PR", "es_SV", "es_CU", "es_419", "fr_CH", "rm_CH"};

// English is not among the comma languages, so these two would otherwise fall through to the
// point.
constexpr std::array<std::string_view, 2> kCommaTerritories = {"en_ZA", "en_DK"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Empty until the separator is first asked for or set; after that the environment is not read
// again.
std::optional<char> g_separator;

} // namespace

// The territory lists are tried before the language, so an exception wins over its language's
// habit: "de-CH.UTF-8" becomes "de_CH" and gives a point, while "de_DE" is in neither list and
// gives a comma through "de". An unlisted name, "C" included, gives a point.
char DecimalSeparatorOfLocale(std::string_view localeName) {
    // language[_TERRITORY][.codeset][@modifier]
    const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    std::string territoryName(name);
    std::replace(territoryName.begin(), territoryName.end(), '-', '_');
    if (Contains(kCommaTerritories, territoryName))
        return ',';
    if (Contains(kPointTerritories, territoryName))
        return '.';
    return Contains(kCommaLanguages, language) ? ',' : '.';
}

// The first name that is not empty settles the answer even if it is unlisted: LC_ALL=C gives a
// point although LANG is de_DE.
char DecimalSeparatorOfEnvironment(const char* lcAll, const char* lcNumeric, const char* lang) {
    for (const char* name : {lcAll, lcNumeric, lang})
        if (name != nullptr && *name != '\0')
            return DecimalSeparatorOfLocale(name);
    return '.';
}

char DecimalSeparator() {
    if (!g_separator)
        g_separator = DecimalSeparatorOfEnvironment(std::getenv("LC_ALL"),
                                                    std::getenv("LC_NUMERIC"), std::getenv("LANG"));
    return *g_separator;
}

// A call before the first DecimalSeparator keeps the environment from being consulted at all.
void SetDecimalSeparator(char separator) {
    g_separator = separator;
}

} // namespace platform

} // namespace korvane
