// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DecimalSeparator.h"

#include <gtest/gtest.h>

namespace korvane {

using platform::DecimalSeparatorOfEnvironment;
using platform::DecimalSeparatorOfLocale;

namespace {

// A locale name as the environment would give it, and the separator expected for it.
struct LocaleCase {
    const char* name;
    char separator;
};

class DecimalSeparatorOfLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

// The name is repeated in the message because the instances are otherwise told apart only by
// number.
TEST_P(DecimalSeparatorOfLocaleTest, FollowsTheLocaleData) {
    EXPECT_EQ(DecimalSeparatorOfLocale(GetParam().name), GetParam().separator) << GetParam().name;
}

// The territory decides, not the language alone: de_DE takes a comma and de_CH a point, es_ES a
// comma and es_MX a point. A codeset or modifier after the name makes no difference, and ru
// without a territory is accepted.
INSTANTIATE_TEST_SUITE_P(
    Locales, DecimalSeparatorOfLocaleTest,
    ::testing::Values(LocaleCase{"ru_RU.UTF-8", ','}, LocaleCase{"ru_RU", ','},
                      LocaleCase{"ru", ','}, LocaleCase{"uk_UA.UTF-8", ','},
                      LocaleCase{"de_DE.UTF-8@euro", ','}, LocaleCase{"fr_FR.UTF-8", ','},
                      LocaleCase{"de_CH.UTF-8", '.'}, LocaleCase{"es_MX.UTF-8", '.'},
                      LocaleCase{"es_ES", ','}, LocaleCase{"en_US.UTF-8", '.'},
                      LocaleCase{"en_GB", '.'}, LocaleCase{"en_ZA.UTF-8", ','},
                      LocaleCase{"ja_JP.UTF-8", '.'}, LocaleCase{"C", '.'},
                      LocaleCase{"C.UTF-8", '.'}, LocaleCase{"POSIX", '.'}, LocaleCase{"", '.'}));

TEST(DecimalSeparatorOfEnvironmentTest, TakesTheFirstOfLcAllLcNumericAndLangThatIsSet) {
    EXPECT_EQ(DecimalSeparatorOfEnvironment("ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8"), ',');
    // C counts as set, so its point wins over the two Russian names after it.
    EXPECT_EQ(DecimalSeparatorOfEnvironment("C", "ru_RU.UTF-8", "ru_RU.UTF-8"), '.');
    // A null LC_ALL passes the choice to LC_NUMERIC, which comes before LANG.
    EXPECT_EQ(DecimalSeparatorOfEnvironment(nullptr, "ru_RU.UTF-8", "en_US.UTF-8"), ',');
    EXPECT_EQ(DecimalSeparatorOfEnvironment("", "en_US.UTF-8", "ru_RU.UTF-8"), '.');
    EXPECT_EQ(DecimalSeparatorOfEnvironment(nullptr, "", "ru_RU.UTF-8"), ',');
    // With nothing set the result is a point.
    EXPECT_EQ(DecimalSeparatorOfEnvironment(nullptr, nullptr, nullptr), '.');
}

} // namespace

} // namespace korvane
