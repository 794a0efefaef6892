// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvane {

namespace {

// Checks that ValidUtf8 passes well-formed UTF-8 through unchanged and puts U+FFFD in place of
// what is ill-formed. Each case pairs an input with its whole expected output, so both the number
// of replacements and the bytes kept around them are compared.
struct Utf8Case {
    const char* name;
    std::string text;
    std::string valid;
};

// Prints the name alone, since the text may itself be ill-formed. The tests of this table are
// numbered, so this name is what identifies a failing case.
void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class ValidUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Test, ReplacesEachIllFormedPart) {
    EXPECT_EQ(platform::ValidUtf8(GetParam().text), GetParam().valid);
}

const std::string kFffd = "\xEF\xBF\xBD";

// A sequence that starts correctly but is cut short gives one replacement: E2 82 before "a"
// becomes one U+FFFD. Where the second byte is already impossible after its lead, each byte gives
// its own, so E0 80 AF becomes three. Literals such as "1\xE9" "5" are split because a hex escape
// would swallow the following digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValidUtf8Test,
    ::testing::Values(Utf8Case{"Empty", "", ""}, Utf8Case{"Ascii", "0,5 3", "0,5 3"},
                      Utf8Case{"Cyrillic", "Метод", "Метод"},
                      Utf8Case{"EveryLength", "$\xC2\xA2\xE2\x82\xAC\xF0\x90\x8D\x88",
                               "$\xC2\xA2\xE2\x82\xAC\xF0\x90\x8D\x88"},
                      Utf8Case{"Boundaries", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                               "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
                      Utf8Case{"Latin1Byte",
                               "1\xE9"
                               "5",
                               "1" + kFffd + "5"},
                      Utf8Case{"LoneContinuation", "\x80", kFffd},
                      Utf8Case{"TwoContinuations", "\x80\xBF", kFffd + kFffd},
                      Utf8Case{"OverlongTwoBytes", "\xC0\xAF", kFffd + kFffd},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                      Utf8Case{"AboveTheLastCodePoint", "\xF4\x90\x80\x80",
                               kFffd + kFffd + kFffd + kFffd},
                      Utf8Case{"InvalidLeads", "\xF5\xFF", kFffd + kFffd},
                      Utf8Case{"CutThreeBytesGiveOne",
                               "\xE2\x82"
                               "a",
                               kFffd + "a"},
                      Utf8Case{"CutFourBytesAtTheEnd", "a\xF0\x90\x8D", "a" + kFffd},
                      Utf8Case{"LeadBeforeALead", "\xC2\xC2\xA2", kFffd + "\xC2\xA2"},
                      Utf8Case{"NulKept", std::string("a\0b", 3), std::string("a\0b", 3)}));

} // namespace

} // namespace korvane
