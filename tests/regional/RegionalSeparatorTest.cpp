// SPDX-License-Identifier: GPL-3.0-or-later
#include "regional/RegionalSeparator.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvane {

namespace {

// Checks which decimal separator is derived from a Qt locale: a comma where the locale's data has
// one, and a point otherwise. Each case builds a QLocale from its name and compares the single
// char returned.
struct LocaleCase {
    const char* name;
    char separator;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name << " '" << c.separator << "'";
}

class DecimalSeparatorOfLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DecimalSeparatorOfLocale, FollowsQtsLocaleData) {
    EXPECT_EQ(DecimalSeparatorOf(QLocale(QString::fromLatin1(GetParam().name))),
              GetParam().separator);
}

// Neither language nor territory decides alone: de_DE has a comma but de_CH a point, and en_US a
// point but en_ZA a comma. A change that looks at only one of the two fails here. The names also
// become test names, so a locale may be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Locales, DecimalSeparatorOfLocale,
    ::testing::Values(LocaleCase{"ru_RU", ','}, LocaleCase{"de_DE", ','}, LocaleCase{"fr_FR", ','},
                      LocaleCase{"uk_UA", ','}, LocaleCase{"en_US", '.'}, LocaleCase{"en_GB", '.'},
                      LocaleCase{"C", '.'}, LocaleCase{"ja_JP", '.'}, LocaleCase{"de_CH", '.'},
                      LocaleCase{"es_MX", '.'}, LocaleCase{"en_ZA", ','},
                      // the locales that a table of names once had wrong
                      LocaleCase{"tt_RU", ','}, LocaleCase{"sah_RU", ','}, LocaleCase{"os_RU", ','},
                      LocaleCase{"fy_NL", ','}, LocaleCase{"nds_DE", ','}, LocaleCase{"br_FR", ','},
                      LocaleCase{"eo", ','}, LocaleCase{"az_IR", '.'},
                      // a decimal mark other than the comma counts as the point: U+066B here
                      LocaleCase{"ar_EG", '.'}, LocaleCase{"fa_IR", '.'}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace korvane
