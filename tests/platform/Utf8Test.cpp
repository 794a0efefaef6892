// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvane {

namespace {

// Checks two functions over tables of short byte strings: one puts U+FFFD in place of ill-formed
// UTF-8, the other writes control and direction characters as visible escapes. Both parameterised
// suites take the same row type, so a row carries a test name, an input and the exact output
// wanted. googletest hands a row to the suite's one test body, which makes a single equality
// check.
struct Utf8Case {
    const char* name;
    // A std::string and not a C string, because a row may hold a NUL: std::string("a\0b", 3) keeps
    // three bytes where a plain literal would end after "a".
    std::string text;
    // The exact output wanted. In the second suite it holds the escaped text.
    std::string valid;
};

// googletest finds this overload by argument-dependent lookup, so a failure names the row instead
// of dumping its bytes.
void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class ValidUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Test, ReplacesEachIllFormedPart) {
    EXPECT_EQ(platform::ValidUtf8(GetParam().text), GetParam().valid);
}

const std::string kFffd = "\xEF\xBF\xBD";

// The count of U+FFFD is the point of the ill-formed rows. E2 82 begins a well-formed sequence, so
// the cut pair gives one; after E0 the byte 80 is not allowed, so E0 80 AF gives three. Literals
// are split where a hex digit follows an escape, since "\xE95" would be read as one escape.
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

class EscapedTextTest : public ::testing::TestWithParam<Utf8Case> {};

// Bytes that are not UTF-8 pass through here unreplaced, as E9 does before an escaped 1B.
// Backslashes pass too, so an ESC byte and the four typed characters \x1b give the same output.
TEST_P(EscapedTextTest, EscapesWhatWouldActOnATerminal) {
    EXPECT_EQ(platform::EscapedText(GetParam().text), GetParam().valid);
}

// The escapes written out by hand: \x and two hex digits below U+0080, \u and four above.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapedTextTest,
    ::testing::Values(Utf8Case{"PlainKept", "(u - 2)^2, Иванов", "(u - 2)^2, Иванов"},
                      Utf8Case{"TabKept", "a\tb", "a\tb"},
                      Utf8Case{"BackslashKept", "a\\x1b", "a\\x1b"},
                      Utf8Case{"FormulaKept", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")"},
                      Utf8Case{"Escape", "\x1b[31mred", "\\x1b[31mred"},
                      Utf8Case{"LineEnds", "a\nb\rc", "a\\x0ab\\x0dc"},
                      Utf8Case{"Nul", std::string("a\0b", 3), "a\\x00b"},
                      Utf8Case{"Delete", "a\x7f", "a\\x7f"},
                      // U+009B, the one-character CSI, and U+0085, the next line
                      Utf8Case{"C1",
                               "a\xC2\x9B"
                               "2Jb\xC2\x85",
                               "a\\u009b2Jb\\u0085"},
                      // U+202E, U+202A, U+2066, U+2069, U+200F, U+061C
                      Utf8Case{"Bidi",
                               "\xE2\x80\xAE"
                               "cod.exe \xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C",
                               "\\u202ecod.exe \\u202a\\u2066\\u2069\\u200f\\u061c"},
                      // U+2067's neighbours and U+00A0, which act on nothing
                      Utf8Case{"NeighboursKept", "\xE2\x80\xAF\xE2\x81\xA5\xC2\xA0",
                               "\xE2\x80\xAF\xE2\x81\xA5\xC2\xA0"},
                      Utf8Case{"IllFormedKept", "caf\xE9\x1b", "caf\xE9\\x1b"}));

} // namespace

} // namespace korvane
