// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Replays the kept corpus files through the fuzz checks, then tests the checks themselves.
// CorpusFiles lists the files of one target, Contents reads each as raw bytes, and the check
// returns a list of strings that has to be empty. The later tests turn this round: the record of a
// real run passes, and copies of it altered by hand must each draw a complaint. The helpers that
// split an input and judge a number's text or UTF-8 get hand-made cases of their own.
std::vector<std::filesystem::path> CorpusFiles(const char* target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(KORVANE_FUZZ_CORPUS) / target))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // directory_iterator promises no order; sorting by path makes failures come out in the same
    // order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The iterators do not convert to a byte, so the braces pick the vector's range constructor,
    // not a list of two elements.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::string> CheckSearch(const std::vector<std::uint8_t>& input) {
    return fuzzcheck::CheckSearchInput(input.data(), input.size());
}

// Every input kept in the corpus, among them those that once went wrong, passes the checks of
// its fuzz target.
TEST(FuzzCorpusTest, SearchRunInputsPassTheChecks) {
    const auto files = CorpusFiles("search_run");
    // Without this stop an empty directory would pass, since the loop below would check nothing.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
        EXPECT_EQ(CheckSearch(Contents(file)), std::vector<std::string>{}) << file;
}

TEST(FuzzCorpusTest, NumberTextInputsPassTheChecks) {
    const auto files = CorpusFiles("number_text");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const auto input = Contents(file);
        EXPECT_EQ(fuzzcheck::CheckNumberInput(input.data(), input.size()),
                  std::vector<std::string>{})
            << file;
    }
}

TEST(FuzzCorpusTest, SplitsAtTheFirstNulOrByLength) {
    // The length 6 is given because a plain literal would end at its first NUL, and the literal is
    // cut in pieces so that "\0" does not take the digit after it into its octal escape. The
    // leading zero byte selects the split at a NUL: of 1 NUL 2 NUL 3, the first NUL divides and
    // the second stays in b.
    const auto atNul = Bytes(std::string("\0"
                                         "1\0"
                                         "2\0"
                                         "3",
                                         6));
    const auto pair = fuzzcheck::SplitInput(atNul.data(), atNul.size());
    EXPECT_EQ(pair.a, "1");
    EXPECT_EQ(pair.b, std::string("2\0"
                                  "3",
                                  3));

    // A leading 1 selects the split by length, held in the next two bytes with the low one first:
    // 02 00 is 2, so a takes two bytes, a NUL among them, and b the rest.
    const auto byLength = Bytes(std::string("\x01\x02\0"
                                            "1\0"
                                            "23",
                                            7));
    const auto pair2 = fuzzcheck::SplitInput(byLength.data(), byLength.size());
    EXPECT_EQ(pair2.a, std::string("1\0", 2));
    EXPECT_EQ(pair2.b, "23");

    // The length ff ff is 65535 with only two bytes left: a takes what there is and b is empty.
    const auto tooLong = Bytes(std::string("\x01\xff\xff"
                                           "12",
                                           5));
    const auto pair3 = fuzzcheck::SplitInput(tooLong.data(), tooLong.size());
    EXPECT_EQ(pair3.a, "12");
    EXPECT_EQ(pair3.b, "");
}

// The checks themselves must catch what they are there for.
TEST(FuzzCorpusTest, ChecksCatchAWrongTable) {
    fuzzcheck::RunRecord record = fuzzcheck::RunSearch("0", "3", ',');
    ASSERT_EQ(record.result.end, RunEnd::AllMethodsDone);
    // The untouched record has to pass first; otherwise the failures expected below would prove
    // nothing about the changes made to the copies.
    EXPECT_TRUE(fuzzcheck::CheckRunRecord(record, ',').empty());

    fuzzcheck::RunRecord noSteps = record;
    noSteps.table.SetCell(1, 3, "");
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(noSteps, ',').empty());

    fuzzcheck::RunRecord brokenHeader = record;
    brokenHeader.table.SetCell(0, 2, "Минимум");
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(brokenHeader, ',').empty());

    fuzzcheck::RunRecord extraMessage = record;
    // The table stays right here; a message beside a run that ended with AllMethodsDone is what
    // must be caught.
    extraMessage.messages.shown.push_back(kMessageBadData);
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(extraMessage, ',').empty());

    fuzzcheck::RunRecord wrongSeparator = record;
    // The run was made with the comma, so a number with a point cannot belong to its table.
    wrongSeparator.table.SetCell(1, 1, "1.00");
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(wrongSeparator, ',').empty());

    fuzzcheck::RunRecord failedButWritten = record;
    // Rewrites the result as a failure in the first column, with the matching message, while the
    // table keeps the cells of the finished run.
    failedButWritten.result.end = RunEnd::FailedInColumn;
    failedButWritten.result.columns.resize(1);
    failedButWritten.result.columns[0].failedAt = FailedAt::Method;
    failedButWritten.result.message = kMessageBadData;
    failedButWritten.messages.shown = {kMessageBadData};
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(failedButWritten, ',').empty());
}

TEST(FuzzCorpusTest, ChecksCatchAFailureAtTheStart) {
    fuzzcheck::RunRecord record = fuzzcheck::RunSearch("1-2", "3", ',');
    ASSERT_EQ(record.result.end, RunEnd::InputUnreadable);
    EXPECT_TRUE(fuzzcheck::CheckRunRecord(record, ',').empty());

    fuzzcheck::RunRecord twoMessages = record;
    twoMessages.messages.shown.push_back(kMessageBadData);
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(twoMessages, ',').empty());

    fuzzcheck::RunRecord shown = record;
    // A run that ended with its input unreadable must not have its report marked as shown.
    shown.report.shown = true;
    EXPECT_FALSE(fuzzcheck::CheckRunRecord(shown, ',').empty());
}

struct NumberTextCase {
    const char* name;
    const char* text;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the
// struct's raw bytes.
void PrintTo(const NumberTextCase& c, std::ostream* out) {
    *out << c.name << " \"" << c.text << "\"";
}

class IsNumberTextTest : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(IsNumberTextTest, Decides) {
    EXPECT_EQ(fuzzcheck::IsNumberText(GetParam().text, ','), GetParam().valid) << GetParam().text;
}

// The cases pin both shapes down: two decimals with no needless leading zero and no minus before
// zero, or an exponent with no sign and no trailing zero in the mantissa. 1E18 passes and 1E17
// does not, so a smaller number has to be written out.
INSTANTIATE_TEST_SUITE_P(Texts, IsNumberTextTest,
                         ::testing::Values(NumberTextCase{"Fixed", "1,00", true},
                                           NumberTextCase{"Zero", "0,00", true},
                                           NumberTextCase{"Negative", "-2,67", true},
                                           NumberTextCase{"NegativeZero", "-0,00", false},
                                           NumberTextCase{"LeadingZero", "01,00", false},
                                           NumberTextCase{"OneDecimal", "1,0", false},
                                           NumberTextCase{"Point", "1.00", false},
                                           NumberTextCase{"Exponent", "1,5E20", true},
                                           NumberTextCase{"ExponentWhole", "1E18", true},
                                           NumberTextCase{"ExponentTooSmall", "1E17", false},
                                           NumberTextCase{"ExponentTrailingZero", "1,50E20", false},
                                           NumberTextCase{"ExponentSign", "1E+20", false},
                                           NumberTextCase{"NotANumber", "NAN", false},
                                           NumberTextCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FuzzCorpusTest, Utf8CheckRejectsBrokenSequences) {
    EXPECT_TRUE(fuzzcheck::IsValidUtf8("Метод парабол"));
    EXPECT_FALSE(fuzzcheck::IsValidUtf8("\xff"));
    // A lead byte that lacks its continuation byte.
    EXPECT_FALSE(fuzzcheck::IsValidUtf8("\xd0"));
    // An overlong form: two bytes for U+0000, which UTF-8 writes in one.
    EXPECT_FALSE(fuzzcheck::IsValidUtf8("\xc0\x80"));
    // These bytes would decode to U+D800, a surrogate, which UTF-8 excludes.
    EXPECT_FALSE(fuzzcheck::IsValidUtf8("\xed\xa0\x80"));
}

} // namespace

} // namespace korvane
