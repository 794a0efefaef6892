// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table run as a separate process, as scripts run it.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvane {

namespace {

const std::string kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                 "sqrt(1/5). Точное решение: u=1\n";
const std::string kHeaderRow =
    "\tМетод деления отрезка пополам\tМетод \"золотого сечения\"\tМетод парабол\tМетод Ньютона\n";

std::string HeadersOnly() {
    return kHeaderRow +
           "Точка минимума (u):\t\t\t\t\nМинимум (J(u)):\t\t\t\t\nЧисло шагов:\t\t\t\t\n";
}

TEST(KorvaneTableTest, DefaultTextsWithTheComma) {
    const Result r = RunTable("ru_RU.UTF-8", {"0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [0.44;3,00]\n" + kHeaderRow +
                         "Точка минимума (u):\t1,00\t1,00\t1,00\t1,00\n"
                         "Минимум (J(u)):\t3,33\t3,33\t3,33\t3,33\n"
                         "Число шагов:\t9\t12\t7\t2\n");
}

TEST(KorvaneTableTest, DefaultTextsWithThePoint) {
    for (const char* locale : {"C", "en_US.UTF-8", ""}) {
        const Result r = RunTable(locale, {"0", "3"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [0.44;3.00]\n" + kHeaderRow +
                             "Точка минимума (u):\t1.00\t1.00\t1.00\t1.00\n"
                             "Минимум (J(u)):\t3.33\t3.33\t3.33\t3.33\n"
                             "Число шагов:\t9\t12\t7\t2\n")
            << locale;
    }
}

struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    char separator;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name << " '" << c.separator << "'";
}

class SeparatorOfTheLocale : public ::testing::TestWithParam<LocaleCase> {};

// The regional settings as the environment names them, read through Qt's locale data, which
// needs no generated locale of the C library.
TEST_P(SeparatorOfTheLocale, ReadsAndWritesTheNumbers) {
    const std::string s(1, GetParam().separator);
    const Result r = RunTableIn(GetParam().environment, {"2", "3" + s + "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(1), "Промежуток унимодальности: [2" + s + "00; 3" + s + "00]");
    EXPECT_EQ(Lines(r.out).at(3),
              "Точка минимума (u):\t2" + s + "00\t2" + s + "00\t1" + s + "62\t1" + s + "63");
    // the other mark is not a number here
    const Result other = RunTableIn(GetParam().environment, {"2", s == "," ? "3.0" : "3,0"});
    EXPECT_EQ(other.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SeparatorOfTheLocale,
    ::testing::Values(
        LocaleCase{"ru_RU", {"LC_ALL=ru_RU.UTF-8"}, ','},
        LocaleCase{"de_DE", {"LC_ALL=de_DE.UTF-8"}, ','},
        LocaleCase{"fr_FR", {"LC_ALL=fr_FR.UTF-8"}, ','},
        LocaleCase{"en_US", {"LC_ALL=en_US.UTF-8"}, '.'}, LocaleCase{"C", {"LC_ALL=C"}, '.'},
        LocaleCase{"tt_RU", {"LC_ALL=tt_RU.UTF-8"}, ','},
        LocaleCase{"sah_RU", {"LC_ALL=sah_RU"}, ','},
        LocaleCase{"os_RU", {"LC_ALL=os_RU.UTF-8"}, ','},
        LocaleCase{"fy_NL", {"LC_ALL=fy_NL"}, ','},
        LocaleCase{"nds_DE", {"LC_ALL=nds_DE.UTF-8"}, ','},
        LocaleCase{"br_FR", {"LC_ALL=br_FR"}, ','}, LocaleCase{"eo", {"LC_ALL=eo"}, ','},
        LocaleCase{"az_IR", {"LC_ALL=az_IR"}, '.'},
        LocaleCase{"ar_EG", {"LC_ALL=ar_EG.UTF-8"}, '.'}, LocaleCase{"Unset", {}, '.'},
        LocaleCase{"LcAllFirst", {"LC_ALL=C", "LC_NUMERIC=ru_RU.UTF-8", "LANG=ru_RU.UTF-8"}, '.'},
        LocaleCase{"ThenLcNumeric", {"LC_NUMERIC=ru_RU.UTF-8", "LANG=en_US.UTF-8"}, ','},
        LocaleCase{
            "EmptyLcAllIsUnset", {"LC_ALL=", "LC_NUMERIC=en_US.UTF-8", "LANG=ru_RU.UTF-8"}, '.'},
        LocaleCase{"ThenLang", {"LANG=de_DE.UTF-8"}, ','}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KorvaneTableTest, ExactShowsTheDoublesAndLeavesTheReport) {
    const Result r = RunTable("ru_RU.UTF-8", {"--exact", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Промежуток унимодальности: [0.44;3,00]");
    EXPECT_EQ(Cells(lines[3]),
              (std::vector<std::string>{"Точка минимума (u):", "0.99778222656250004",
                                        "0.99873006075046933", "0.99559139969064581",
                                        "1.0005977881587478"}));
    EXPECT_EQ(Cells(lines[4]), (std::vector<std::string>{"Минимум (J(u)):", "3.3333725797968983",
                                                         "3.3333462161964169", "3.3334880215520712",
                                                         "3.3333361941332207"}));
    EXPECT_EQ(Cells(lines[5]), (std::vector<std::string>{"Число шагов:", "9", "12", "7", "2"}));
}

TEST(KorvaneTableTest, UnreadableTextPrintsTheHeadersAndTheMessage) {
    const Result r = RunTable("ru_RU.UTF-8", {"0.5", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HeadersOnly());
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(KorvaneTableTest, TextsArePassedOnUnchanged) {
    const Result spaced = RunTable("ru_RU.UTF-8", {" 5 ", "1e3"});
    EXPECT_EQ(spaced.status, 0);
    EXPECT_NE(spaced.out.find("Промежуток унимодальности: [5,00; 1000,00]\n"), std::string::npos);
    const Result comma = RunTable("ru_RU.UTF-8", {",5", "3"});
    EXPECT_EQ(Lines(comma.out).at(1), "Промежуток унимодальности: [0,50; 3,00]");
    const Result negative = RunTable("ru_RU.UTF-8", {"-5", "0,3"});
    EXPECT_EQ(negative.status, 0);
    EXPECT_EQ(negative.out, kDescription + "На промежутке [-5,00; 0,30] функция не унимодальна\n" +
                                HeadersOnly());
}

TEST(KorvaneTableTest, ShortSegmentPrintsTheLengthMessage) {
    const Result r = RunTable("C", {"3", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HeadersOnly());
    EXPECT_EQ(r.err, "Длина отрезка [a, b] не должна быть меньше Eps!\n");
}

TEST(KorvaneTableTest, FaultInTheFirstMethodKeepsTheReport) {
    const Result r = RunTable("C", {"1" + std::string(70, '0'), "2" + std::string(70, '0')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              kDescription +
                  "Промежуток унимодальности: [1.00000000000000007E70; 2.00000000000000015E70]\n" +
                  HeadersOnly());
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(KorvaneTableTest, FaultInTheParabolaMethodKeepsTheFirstTwoColumns) {
    const Result r = RunTable("ru_RU.UTF-8", {"1", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [1,00; 2,00]\n" + kHeaderRow +
                         "Точка минимума (u):\t1,00\t1,00\t\t\n"
                         "Минимум (J(u)):\t3,33\t3,33\t\t\n"
                         "Число шагов:\t7\t10\t\t\n");
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(KorvaneTableTest, LongSegmentToTheLastBit) {
    const Result r = RunTable("C", {"--exact", "0", "1000000"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Cells(lines[3]),
              (std::vector<std::string>{"Точка минимума (u):", "1.0030185869969426",
                                        "0.99953793255810819", "0.97644146621046046",
                                        "1.0003935388306322"}));
    EXPECT_EQ(Cells(lines[5]), (std::vector<std::string>{"Число шагов:", "27", "39", "27", "43"}));
}

TEST(KorvaneTableTest, WrongArgumentsGiveTheUsage) {
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"0"},
                                                                  {"0", "3", "4"},
                                                                  {"--exact"},
                                                                  {"--exact", "0"},
                                                                  {"--precise", "0", "3"},
                                                                  {"--exact", "--exact", "0", "3"},
                                                                  {"0", "--exact", "3"},
                                                                  {"--trace", "--csv", "0", "3"},
                                                                  {"--sweep"},
                                                                  {"--sweep", "-", "0", "3"},
                                                                  {"--sweep", "-", "--exact"},
                                                                  {"--exact", "--sweep", "-"}}) {
        const Result r = RunTable("C", args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "usage: korvane-table [--exact] [--trace | --csv] [--plot FILE [--size "
                         "WxH]] A B | korvane-table --sweep FILE\n");
    }
}

} // namespace

} // namespace korvane
