// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table --fibonacci, run as a separate process: the Fibonacci method after the four, a
// sixth cell in each row of the table, a fifth CSV line, trace block and series of the plots;
// without it, nothing of it.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace korvane {

namespace {

std::vector<std::string> With(std::vector<std::string> args) {
    args.insert(args.begin(), "--fibonacci");
    return args;
}

const char* const kHeader = "Метод Фибоначчи";

TEST(FibonacciTableTest, ATableRowEndsInTheFifthMethodsCell) {
    const Result four = RunTable("ru_RU.UTF-8", {"0", "3"});
    const Result five = RunTable("ru_RU.UTF-8", With({"0", "3"}));
    EXPECT_EQ(five.status, 0);
    const std::vector<std::string> without = Lines(four.out);
    const std::vector<std::string> with = Lines(five.out);
    ASSERT_EQ(with.size(), 6u);
    ASSERT_EQ(without.size(), 6u);
    // the report as it was
    EXPECT_EQ(with[0], without[0]);
    EXPECT_EQ(with[1], without[1]);
    const char* const cells[] = {kHeader, "1,00", "3,33", "12"};
    for (std::size_t row = 0; row < 4; ++row) {
        const std::vector<std::string> all = Cells(with[2 + row]);
        ASSERT_EQ(all.size(), 6u) << row;
        EXPECT_EQ(all[5], cells[row]);
        EXPECT_EQ(with[2 + row], without[2 + row] + "\t" + cells[row]);
    }
    const Result exact = RunTable("C", With({"--exact", "0", "3"}));
    EXPECT_EQ(Cells(Lines(exact.out)[3]).back(), "1.0002122015915118");
}

TEST(FibonacciTableTest, WithoutTheOptionNothingOfIt) {
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--exact"}, {"--trace"}, {"--csv"}}) {
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"0", "3"});
        const Result r = RunTable("ru_RU.UTF-8", args);
        EXPECT_EQ(r.out.find("Фибоначчи"), std::string::npos) << r.out;
        EXPECT_EQ(Cells(Lines(r.out)[2]).size(),
                  mode.empty() || mode[0] == "--exact" || mode[0] == "--trace" ? 5u : 1u);
    }
}

TEST(FibonacciTableTest, TheCsvHasAFifthLine) {
    const std::vector<std::string> four = Lines(RunTable("C", {"--csv", "0", "3"}).out);
    const std::vector<std::string> five = Lines(RunTable("C", With({"--csv", "0", "3"})).out);
    ASSERT_EQ(five.size(), 6u);
    for (std::size_t i = 0; i < four.size(); ++i)
        EXPECT_EQ(five[i], four[i]);
    // 13 evaluations, one fewer than the golden section's 14
    EXPECT_EQ(five[5], "1,0,3,,,,Метод Фибоначчи,0.44,3,1.0002122015915118,3.3333336936586502,12,"
                       "13,0,0,пройдены все уровни до m = 2,нет,");
    const std::vector<std::string> longer =
        Lines(RunTable("C", With({"--csv", "0", "1000000"})).out);
    ASSERT_EQ(longer.size(), 6u);
    EXPECT_NE(longer[2].find(",39,41,0,0,"), std::string::npos) << longer[2];
    EXPECT_NE(longer[5].find(",39,40,0,0,"), std::string::npos) << longer[5];
}

TEST(FibonacciTableTest, TheTraceHasAFifthBlock) {
    const Result r = RunTable("C", With({"--trace", "0", "3"}));
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "Метод Фибоначчи на [0.44; 3]")
        ++at;
    ASSERT_LT(at, lines.size());
    // the start, 12 steps from m = 13 down to m = 2, and the closing line, last in the output
    ASSERT_EQ(lines.size() - at, 1 + 1 + 12 + 1u);
    EXPECT_EQ(lines[at + 1],
              "  начало: m=13 a=0.44 b=3 | L=2.5600000000000001 | u=1.72 |u-1|=7.200e-01");
    EXPECT_EQ(lines[at + 2].rfind("  шаг 1: m=13 a=0.44 b=2.0221750663129971 "
                                  "x1=1.4178249336870026 J(x1)=5.5758762132732249 "
                                  "x2=2.0221750663129971 J(x2)=28.234549316153771 | ",
                                  0),
              0u)
        << lines[at + 2];
    EXPECT_EQ(lines[at + 13].rfind("  шаг 12: m=2 ", 0), 0u) << lines[at + 13];
    EXPECT_NE(lines[at + 13].find("J(x1) > J(x2): a := x1"), std::string::npos);
    EXPECT_EQ(lines.back(), "  итог: u=1.0002122015915118, J(u)=3.3333336936586502, "
                            "|u-1|=2.122e-04, шагов: 12; вычислений J: 13, J': 0, J'': 0; "
                            "конец: пройдены все уровни до m = 2");
}

TEST(FibonacciTableTest, SweepLinesGetTheFifthLineToo) {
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
    EXPECT_EQ(lines[5].rfind("1,0,3,,,,Метод Фибоначчи,0.44,3,1.0002122015915118,", 0), 0u);
    // shorter than Eps: no step, the middle, no evaluation
    EXPECT_EQ(lines[10], "2,0,0.449,,,,Метод Фибоначчи,0.44,0.44900000000000001,"
                         "0.44450000000000001,4.6253027569986491,0,0,0,0,b - a < Eps,нет,");
    EXPECT_EQ(lines[13].rfind("3,1,2,,,,Метод парабол,", 0), 0u);
}

TEST(FibonacciTableTest, AStudentsFunctionGetsTheFifthMethod) {
    const Result lab =
        RunTable("ru_RU.UTF-8",
                 With({"--function", "(u - 2)^2", "--eps", "0,001", "--csv", "--", "-2", "20"}));
    EXPECT_EQ(lab.status, 0);
    const std::vector<std::string> lines = Lines(lab.out);
    ASSERT_EQ(lines.size(), 6u);
    // 22/0.0009 = 24444: F_21 = 17711 < it <= F_22 = 28657
    EXPECT_EQ(lines[5].rfind("1,-2,20,\"0,001\",0.0001,(u - 2)^2,Метод Фибоначчи,-2,20,", 0), 0u)
        << lines[5];
    EXPECT_NE(lines[5].find(",21,22,0,0,пройдены все уровни до m = 2,нет,"), std::string::npos)
        << lines[5];
    // a fault ends it alone, as any method on a student's function
    const Result fault =
        RunTable("C", With({"--function", "sqrt(u)", "--anyway", "--csv", "--", "-1", "1"}));
    EXPECT_EQ(fault.status, 0);
    const std::vector<std::string> faulted = Lines(fault.out);
    ASSERT_EQ(faulted.size(), 6u);
    // N = 12 on [-1; 1]: x1 = -1 + (89/233)·2, where sqrt faults before a step is counted
    EXPECT_NE(faulted[5].find(",Метод Фибоначчи,-1,1,,,,0,0,0,сбой: недопустимая операция при "
                              "u = -0.23605150214592274,,"),
              std::string::npos)
        << faulted[5];
}

// Across Eps: the Fibonacci method's row after the four at each Eps, its numbers at 0,01 those
// of the single run, and its theory's line in the plot.
TEST(FibonacciTableTest, TheComparisonAcrossEpsTakesIt) {
    const std::string plot = TestPath("compare.svg");
    std::remove(plot.c_str());
    const Result r =
        RunTable("C", With({"--compare-eps", "1E-1 1E-2", "--plot-compare", plot, "0", "3"}));
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 2 * 5u);
    // 2.56/0.09 = 28.4: F_7 = 21 < 28.4 <= F_8 = 34
    EXPECT_EQ(lines[5].rfind("Метод Фибоначчи,1E-1,7,8,0,0,", 0), 0u) << lines[5];
    EXPECT_EQ(lines[10], "Метод Фибоначчи,1E-2,12,13,0,0,1.0002122015915118,3.3333336936586502,"
                         "0.00021220159151180695,пройдены все уровни до m = 2,");
    EXPECT_EQ(Lines(RunTable("C", {"--compare-eps", "1E-1 1E-2", "0", "3"}).out).size(),
              1 + 2 * 4u);
    const std::string svg = ReadFile(plot);
    EXPECT_NE(svg.find("Метод Фибоначчи, теория: "), std::string::npos);
}

TEST(FibonacciTableTest, ThePlotsDrawItsIterates) {
    const std::string plot = TestPath("plot.svg");
    const std::string convergence = TestPath("convergence.svg");
    for (const bool fibonacci : {false, true}) {
        std::remove(plot.c_str());
        std::remove(convergence.c_str());
        std::vector<std::string> args = {"--plot",    plot, "--plot-convergence",
                                         convergence, "0",  "3"};
        const Result r = RunTable("ru_RU.UTF-8", fibonacci ? With(args) : args);
        EXPECT_EQ(r.status, 0);
        for (const std::string& path : {plot, convergence}) {
            const std::string svg = ReadFile(path);
            ASSERT_FALSE(svg.empty()) << path;
            // its colour and its name in the legend
            EXPECT_EQ(svg.find("stroke=\"#9467bd") != std::string::npos, fibonacci) << path;
            EXPECT_EQ(svg.find(kHeader) != std::string::npos, fibonacci) << path;
        }
    }
}

} // namespace

} // namespace korvane
