// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table --brent, run as a separate process: Brent's method after the others, a cell after
// theirs in each row of the table (the seventh with --fibonacci), its CSV line, trace block,
// comparison rows and series of the plots; without it, nothing of it.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace korvane {

namespace {

std::vector<std::string> With(std::vector<std::string> args) {
    args.insert(args.begin(), "--brent");
    return args;
}

const char* const kHeader = "Метод Брента";

TEST(BrentTableTest, ATableRowEndsInItsCellAfterFibonaccis) {
    const Result four = RunTable("ru_RU.UTF-8", {"0", "3"});
    const Result five = RunTable("ru_RU.UTF-8", With({"0", "3"}));
    const Result six = RunTable("ru_RU.UTF-8", With({"--fibonacci", "0", "3"}));
    EXPECT_EQ(five.status, 0);
    EXPECT_EQ(six.status, 0);
    const std::vector<std::string> without = Lines(four.out);
    const std::vector<std::string> with = Lines(five.out);
    const std::vector<std::string> both = Lines(six.out);
    ASSERT_EQ(without.size(), 6u);
    ASSERT_EQ(with.size(), 6u);
    ASSERT_EQ(both.size(), 6u);
    // the report as it was
    EXPECT_EQ(with[0], without[0]);
    EXPECT_EQ(with[1], without[1]);
    const char* const cells[] = {kHeader, "1,00", "3,33", "8"};
    const char* const fibonacci[] = {"Метод Фибоначчи", "1,00", "3,33", "12"};
    for (std::size_t row = 0; row < 4; ++row) {
        ASSERT_EQ(Cells(with[2 + row]).size(), 6u) << row;
        EXPECT_EQ(with[2 + row], without[2 + row] + "\t" + cells[row]);
        ASSERT_EQ(Cells(both[2 + row]).size(), 7u) << row;
        EXPECT_EQ(both[2 + row], without[2 + row] + "\t" + fibonacci[row] + "\t" + cells[row]);
    }
    const Result exact = RunTable("C", With({"--exact", "0", "3"}));
    EXPECT_EQ(Cells(Lines(exact.out)[3]).back(), "1.0011039532525898");
}

TEST(BrentTableTest, WithoutTheOptionNothingOfIt) {
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--exact"}, {"--trace"}, {"--csv"}, {"--fibonacci"}}) {
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"0", "3"});
        const Result r = RunTable("ru_RU.UTF-8", args);
        EXPECT_EQ(r.out.find("Брент"), std::string::npos) << r.out;
    }
}

TEST(BrentTableTest, TheCsvHasItsLine) {
    const std::vector<std::string> four = Lines(RunTable("C", {"--csv", "0", "3"}).out);
    const std::vector<std::string> five = Lines(RunTable("C", With({"--csv", "0", "3"})).out);
    ASSERT_EQ(five.size(), 6u);
    for (std::size_t i = 0; i < four.size(); ++i)
        EXPECT_EQ(five[i], four[i]);
    // 9 evaluations: fewer than GSL's brent with its bracket search (12), and than the golden
    // section's 14
    EXPECT_EQ(five[5], "1,0,3,,,,Метод Брента,0.44,3,1.0011039532525898,3.3333430956001173,8,9,0,"
                       "0,b - a < Eps,нет,");
    // with --fibonacci too, after its line
    const std::vector<std::string> six =
        Lines(RunTable("C", With({"--fibonacci", "--csv", "0", "3"})).out);
    ASSERT_EQ(six.size(), 7u);
    EXPECT_EQ(six[5].rfind("1,0,3,,,,Метод Фибоначчи,", 0), 0u) << six[5];
    EXPECT_EQ(six[6], five[5]);
}

TEST(BrentTableTest, TheTraceHasItsBlockWithItsRules) {
    const Result r = RunTable("C", With({"--trace", "0", "3"}));
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "Метод Брента на [0.44; 3]")
        ++at;
    ASSERT_LT(at, lines.size());
    // the start, 8 steps and the closing line, last in the output
    ASSERT_EQ(lines.size() - at, 1 + 1 + 8 + 1u);
    // x = 0.44 + 0.381966…·2.56, the golden section's first point
    EXPECT_EQ(lines[at + 1], "  начало: a=0.44 b=3 x=1.4178329888002692 J(x)=5.5759824185362081 | "
                             "L=2.5600000000000001 | u=1.4178329888002692 |u-1|=4.178e-01");
    EXPECT_EQ(lines[at + 2].rfind("  шаг 1: a=0.44 b=2.022167011199731 u=2.022167011199731 "
                                  "J(u)=28.23396589687783 x=1.4178329888002692 ",
                                  0),
              0u)
        << lines[at + 2];
    int parabolas = 0;
    int golden = 0;
    for (std::size_t step = 1; step <= 8; ++step) {
        const std::string& line = lines[at + 1 + step];
        EXPECT_EQ(line.rfind("  шаг " + std::to_string(step) + ": a=", 0), 0u) << line;
        for (const char* role :
             {" b=", " u=", " J(u)=", " x=", " J(x)=", " w=", " J(w)=", " v=", " J(v)="})
            EXPECT_NE(line.find(role), std::string::npos) << role << " in " << line;
        parabolas += line.find(" | парабола | ") != std::string::npos;
        golden += line.find(" | золотое сечение | ") != std::string::npos;
    }
    EXPECT_EQ(parabolas + golden, 8);
    EXPECT_GE(parabolas, 1);
    EXPECT_GE(golden, 1);
    EXPECT_EQ(lines.back(), "  итог: u=1.0011039532525898, J(u)=3.3333430956001173, "
                            "|u-1|=1.104e-03, шагов: 8; вычислений J: 9, J': 0, J'': 0; "
                            "конец: b - a < Eps");
}

TEST(BrentTableTest, SweepLinesGetItsLineToo) {
    const std::string path = TestPath("sweep.txt");
    {
        std::ofstream file(path);
        file << "0 3\n0 0.449\n1 2\n";
    }
    const Result r = RunTable("C", With({"--sweep", path}));
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    // five, five, and the parabolas' fault ends the third line's run at its third column
    ASSERT_EQ(lines.size(), 1 + 5 + 5 + 3u);
    EXPECT_EQ(lines[5].rfind("1,0,3,,,,Метод Брента,0.44,3,1.0011039532525898,", 0), 0u);
    // shorter than Eps: no step, the golden point of its start, its one evaluation
    EXPECT_EQ(lines[10].rfind("2,0,0.449,,,,Метод Брента,0.44,0.44900000000000001,", 0), 0u);
    EXPECT_NE(lines[10].find(",0,1,0,0,b - a < Eps,нет,"), std::string::npos) << lines[10];
    EXPECT_EQ(lines[13].rfind("3,1,2,,,,Метод парабол,", 0), 0u);
}

TEST(BrentTableTest, AStudentsFunctionGetsIt) {
    const Result lab =
        RunTable("ru_RU.UTF-8",
                 With({"--function", "(u - 2)^2", "--eps", "0,001", "--csv", "--", "-2", "20"}));
    EXPECT_EQ(lab.status, 0);
    const std::vector<std::string> lines = Lines(lab.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].rfind("1,-2,20,\"0,001\",0.0001,(u - 2)^2,Метод Брента,-2,20,", 0), 0u)
        << lines[5];
    EXPECT_NE(lines[5].find(",b - a < Eps,нет,"), std::string::npos) << lines[5];
    // a fault ends it alone, as any method on a student's function: sqrt at its first point,
    // -1 + 0.381966…·2
    const Result fault =
        RunTable("C", With({"--function", "sqrt(u)", "--anyway", "--csv", "--", "-1", "1"}));
    EXPECT_EQ(fault.status, 0);
    const std::vector<std::string> faulted = Lines(fault.out);
    ASSERT_EQ(faulted.size(), 6u);
    EXPECT_NE(faulted[5].find(",Метод Брента,-1,1,,,,0,0,0,сбой: недопустимая операция при u = "
                              "-0.2360679774997"),
              std::string::npos)
        << faulted[5];
}

// Across Eps: Brent's row after the others at each Eps, its numbers at 0,01 those of the single
// run; it has no count of its own in theory, so no theory line in the plot.
TEST(BrentTableTest, TheComparisonAcrossEpsTakesIt) {
    const std::string plot = TestPath("compare.svg");
    std::remove(plot.c_str());
    const Result r =
        RunTable("C", With({"--compare-eps", "1E-1 1E-2", "--plot-compare", plot, "0", "3"}));
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 2 * 5u);
    EXPECT_EQ(lines[5].rfind("Метод Брента,1E-1,", 0), 0u) << lines[5];
    EXPECT_NE(lines[5].find(",b - a < Eps,"), std::string::npos) << lines[5];
    EXPECT_EQ(lines[10], "Метод Брента,1E-2,8,9,0,0,1.0011039532525898,3.3333430956001173,"
                         "0.0011039532525898288,b - a < Eps,");
    const std::string svg = ReadFile(plot);
    EXPECT_NE(svg.find(kHeader), std::string::npos);
    EXPECT_EQ(svg.find("Метод Брента, теория"), std::string::npos);
}

TEST(BrentTableTest, ThePlotsDrawItsIterates) {
    const std::string plot = TestPath("plot.svg");
    const std::string convergence = TestPath("convergence.svg");
    for (const bool brent : {false, true}) {
        std::remove(plot.c_str());
        std::remove(convergence.c_str());
        std::vector<std::string> args = {"--plot",    plot, "--plot-convergence",
                                         convergence, "0",  "3"};
        const Result r = RunTable("ru_RU.UTF-8", brent ? With(args) : args);
        EXPECT_EQ(r.status, 0);
        for (const std::string& path : {plot, convergence}) {
            const std::string svg = ReadFile(path);
            ASSERT_FALSE(svg.empty()) << path;
            // its colour, 140 86 75, and its name in the legend
            EXPECT_EQ(svg.find("stroke=\"#8c564b") != std::string::npos, brent) << path;
            EXPECT_EQ(svg.find(kHeader) != std::string::npos, brent) << path;
        }
    }
}

TEST(BrentTableTest, TheReportHasIt) {
    const std::string report = TestPath("report.html");
    std::remove(report.c_str());
    const Result r = RunTable("ru_RU.UTF-8", With({"--report", report, "0", "3"}));
    EXPECT_EQ(r.status, 0);
    const std::string html = ReadFile(report);
    ASSERT_FALSE(html.empty());
    EXPECT_NE(html.find(kHeader), std::string::npos);
    EXPECT_NE(html.find("золотое сечение"), std::string::npos);
    EXPECT_NE(html.find("парабола"), std::string::npos);
    std::remove(report.c_str());
    ASSERT_EQ(RunTable("ru_RU.UTF-8", {"--report", report, "0", "3"}).status, 0);
    EXPECT_EQ(ReadFile(report).find(kHeader), std::string::npos);
}

} // namespace

} // namespace korvane
