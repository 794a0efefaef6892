// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table's teaching outputs, run as a separate process: traces, CSV, sweeps and plots.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Each test runs the program to its end through RunTable, then compares the exit status and the
// text it printed, or the plot file it wrote, with literal values. Console output is cut into
// lines, and BlockOf picks one method's trace out of them. Plots are read back from disk: SvgTexts
// keeps what is written between tags, LongestPolyline measures how finely a curve was sampled, and
// Count tells how often a phrase occurs. The tests share no variables, only the folder behind
// TestPath, so those that read a plot back first remove any file of that name, lest an old one
// satisfy the checks.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character past the last match, so overlapping occurrences count too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The characters of an SVG file outside its tags, without line breaks: its texts, in order, run
// into each other as they are drawn.
std::string SvgTexts(const std::string& svg) {
    std::string texts;
    bool inTag = false;
    for (const char c : svg) {
        // Entities are not decoded, so a quotation mark stays &quot; and callers must search for
        // it in that form.
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag && c != '\n')
            texts += c;
    }
    return texts;
}

// The largest number of points of one polyline.
std::size_t LongestPolyline(const std::string& svg) {
    std::size_t longest = 0;
    for (std::size_t at = svg.find("points=\""); at != std::string::npos;
         at = svg.find("points=\"", at + 1)) {
        // The 8 is the length of points=" itself, so at + 8 is the first character of the value
        // and end is its closing quote.
        const std::size_t end = svg.find('"', at + 8);
        // One comma per point is assumed: "1,2 3,4" has two commas and counts as two points. This
        // holds only while coordinates are written with a decimal point, whatever the locale.
        longest = std::max(longest, Count(svg.substr(at + 8, end - at - 8), ","));
    }
    return longest;
}

// Returns the lines from the first that starts with head up to the next empty line, which is left
// out, or up to the end of the output. The result is empty when no line starts with head, so
// callers check its size before indexing or calling back().
std::vector<std::string> BlockOf(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> block;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) == 0)
            inside = true;
        else if (inside && line.empty())
            break;
        // Tested after the flag is set, so the heading itself becomes element 0 and the callers'
        // indexes count from it.
        if (inside)
            block.push_back(line);
    }
    return block;
}

TEST(TeachingOutputsTest, TraceFollowsTheTableWithABlockPerMethod) {
    const Result r = RunTable("ru_RU.UTF-8", {"--trace", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    // the report and the table come first, as without the trace
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[5], "Число шагов:\t9\t12\t7\t2");

    const auto golden = BlockOf(lines, "Метод \"золотого сечения\" на [0.44; 3]");
    // A heading, one more line, twelve steps and the summary, so step lines start at index 2.
    // Twelve steps fit Eps = 0.01: each keeps about 0.618 of the segment, and 2.56 shrinks to
    // about 0.0129 after eleven and 0.0080 after twelve.
    ASSERT_EQ(golden.size(), 1 + 1 + 12 + 1u);
    // the parts kept, step by step: left, left, right, left, left, right, right, left, right,
    // right, left, right
    const std::string kept = "LLRLLRRLRRLR";
    for (std::size_t step = 0; step < kept.size(); ++step) {
        const std::string& line = golden[2 + step];
        // The colon is part of the prefix, so step 1 cannot be mistaken for step 10, 11 or 12.
        EXPECT_EQ(line.rfind("  шаг " + std::to_string(step + 1) + ":", 0), 0u) << line;
        EXPECT_NE(
            line.find(kept[step] == 'L' ? "J(x1) < J(x2): b := x2" : "J(x1) > J(x2): a := x1"),
            std::string::npos)
            << line;
        EXPECT_NE(line.find("|u-1|="), std::string::npos);
    }
    EXPECT_EQ(golden.back(), "  итог: u=0.99873006075046933, J(u)=3.3333462161964169, "
                             "|u-1|=1.270e-03, шагов: 12; вычислений J: 14, J': 0, J'': 0; "
                             "конец: b - a < Eps");

    const auto newton = BlockOf(lines, "Метод Ньютона на [0.44; 3]");
    // Indexes 2 to 4 are the three cuts made by comparing J, 5 and 6 the two Newton steps, 7 the
    // stop and 8 the summary. The summary's step count covers only the Newton steps.
    ASSERT_EQ(newton.size(), 1 + 1 + 3 + 2 + 1 + 1u);
    EXPECT_NE(newton[2].find("J(x1) < J(x2): b := x2"), std::string::npos);
    EXPECT_NE(newton[3].find("J(x1) < J(x2): b := x2"), std::string::npos);
    EXPECT_NE(newton[4].find("J(x1) > J(x2): a := x1"), std::string::npos);
    // The prefix ends before the value of J'(u), which is therefore left unchecked.
    EXPECT_EQ(newton[7].rfind("  остановка: u=1.0005977881587478 J'(u)=", 0), 0u);
    EXPECT_NE(newton.back().find("вычислений J: 5, J': 3, J'': 2; конец: |J'(u)| <= Eps"),
              std::string::npos);
}

TEST(TeachingOutputsTest, LongStartUpSearchShowsItsFirstAndLastTests) {
    const Result r = RunTable("C", {"--trace", "0", "1.14"});
    const auto block = BlockOf(Lines(r.out), "Метод парабол на [0.44; 1.1399999999999999]");
    ASSERT_FALSE(block.empty());
    // 31 moves: 32 tests, of which the first three and the last two are shown
    std::size_t tests = 0;
    for (const std::string& line : block)
        tests += line.rfind("  проверка после ", 0) == 0;
    EXPECT_EQ(tests, 5u);
    // 32 tests less the 5 shown leaves 27.
    EXPECT_EQ(Count(r.out, "  … ещё 27 сдвигов x2 на Eps …"), 1u);
    EXPECT_EQ(Count(r.out, "проверка после 31 сдвигов"), 1u);
    EXPECT_NE(block.back().find("шагов: 17;"), std::string::npos);
    EXPECT_NE(block.back().find("конец: ни один сосед x2 не ниже"), std::string::npos);

    // on a long segment the moves that cannot pass the test are counted, not made one by one
    const Result far = RunTable("C", {"--trace", "0", "1000000"});
    // The skipped moves are given as one number, and the next test reported is the one after the
    // following move, 66666651.
    EXPECT_EQ(Count(far.out, "  66666650 сдвигов: "), 1u);
    EXPECT_EQ(Count(far.out, "проверка после 66666651 сдвигов"), 1u);
}

TEST(TeachingOutputsTest, TraceMarksResultsOutsideTheSegmentAndFaults) {
    const Result outside = RunTable("C", {"--trace", "2", "3"});
    // The longer text below contains this one, so it accounts for one of the two marks counted
    // here.
    EXPECT_EQ(Count(outside.out, "; u вне отрезка"), 2u);
    EXPECT_EQ(Count(outside.out, "конец: u - a <= Eps; u вне отрезка"), 1u);

    const Result fault = RunTable("C", {"--trace", "1", "2"});
    EXPECT_EQ(fault.status, 1);
    // Three headings, not four: the fault in the third method ends the run, and Newton's method
    // gets no block.
    EXPECT_EQ(Count(fault.out, " на [1; 2]"), 3u);
    EXPECT_EQ(Count(fault.out, "итог: метод прерван; вычислений J: 3, J': 0, J'': 0; конец: "
                               "сбой вычислений в методе"),
              1u);
}

TEST(TeachingOutputsTest, CsvHasALinePerMethod) {
    const Result r = RunTable("ru_RU.UTF-8", {"--csv", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "line,A,B,Eps,delta,function,method,a,b,u,J(u),steps,J evaluations,"
                        "J' evaluations,J'' evaluations,end,outside,message");
    // The name contains quotation marks, so the field is quoted and each inner mark doubled.
    // Numbers keep the decimal point even under the Russian locale, since a decimal comma would
    // split the field.
    EXPECT_EQ(lines[2], "1,0,3,,,,\"Метод \"\"золотого сечения\"\"\",0.44,3,0.99873006075046933,"
                        "3.3333462161964169,12,14,0,0,b - a < Eps,нет,");
    EXPECT_EQ(lines[4], "1,0,3,,,,Метод Ньютона,0.44,3,1.0005977881587478,3.3333361941332207,2,5,"
                        "3,2,|J'(u)| <= Eps,нет,");
}

TEST(TeachingOutputsTest, SweepRunsEveryLineAndGoesOnAfterABadOne) {
    const std::string path = TestPath("sweep.txt");
    {
        // The inner scope closes the stream, so the whole text is on disk before the program opens
        // it.
        std::ofstream file(path);
        file << "0 3\n# a comment\n\n0.5 3\n1 2\n3 0\n-5 0,3\nlonely\n0 0.449\r\n";
    }
    // The same expectations serve both ways of input, so a file and standard input must give
    // identical line numbers and rows.
    for (const bool fromStdin : {false, true}) {
        const Result r =
            fromStdin ? RunTable("C", {"--sweep", "-"}, path) : RunTable("C", {"--sweep", path});
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 1 + 4 + 4 + 3 + 1 + 1 + 1 + 4u);
        EXPECT_EQ(lines[1].rfind("1,0,3,,,,Метод деления отрезка пополам,0.44,3,", 0), 0u);
        EXPECT_EQ(lines[5].rfind("4,0.5,3,,,,", 0), 0u);
        EXPECT_EQ(lines[11], "5,1,2,,,,Метод парабол,1,2,,,,3,0,0,сбой вычислений в методе,,"
                             "Ошибка! Данные некорректны. Повторите ввод.");
        EXPECT_EQ(lines[12], "6,3,0,,,,,,,,,,,,,,,\"Длина отрезка [a, b] не должна быть меньше "
                             "Eps!\"");
        // The text is echoed as typed, quoted because of its comma. In the C locale 0,3 is not a
        // number.
        EXPECT_EQ(lines[13],
                  "7,-5,\"0,3\",,,,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.");
        EXPECT_EQ(lines[14], "8,lonely,,,,,,,,,,,,,,,,ожидаются два текста");
        // The carriage return is not part of the second text. The segment used, 0.44 to 0.449, is
        // shorter than Eps, yet the line still gets its four rows.
        EXPECT_EQ(lines[15].rfind(
                      "9,0,0.449,,,,Метод деления отрезка пополам,0.44,0.44900000000000001,", 0),
                  0u);
    }
    const Result missing = RunTable("C", {"--sweep", TestPath("no-such-file")});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err, "korvane-table: cannot read " + TestPath("no-such-file") +
                               ": No such file or directory\n");
}

TEST(TeachingOutputsTest, SvgPlotHoldsTheCurveTheSeriesAndTheMarks) {
    const std::string path = TestPath("plot.svg");
    std::remove(path.c_str());
    const Result r = RunTable("ru_RU.UTF-8", {"--plot", path, "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::string svg = ReadFile(path);
    // J, sampled across the picture, and each method's iterates in its own colour
    EXPECT_GE(LongestPolyline(svg), 500u);
    // Colours are attributes, so they are sought in the raw file; SvgTexts would have dropped
    // them.
    for (const char* colour : {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728"})
        EXPECT_NE(svg.find(std::string("stroke=\"") + colour), std::string::npos) << colour;
    const std::string texts = SvgTexts(svg);
    for (const char* text : {"Метод деления отрезка пополам", "Метод &quot;золотого сечения&quot;",
                             "Метод парабол", "Метод Ньютона", "u = 1", "√(1/5)", "J(u)"})
        EXPECT_NE(texts.find(text), std::string::npos) << text;
    // the numbers of the u axis, with the regional separator
    for (const char* tick : {">0,5</text>", ">1,5</text>", ">2,5</text>"})
        EXPECT_NE(svg.find(tick), std::string::npos) << tick;
}

TEST(TeachingOutputsTest, PlotsOfAStudentsFunctionDrawIt) {
    const std::string plot = TestPath("variant.svg");
    const std::string convergence = TestPath("variant-convergence.svg");
    std::remove(plot.c_str());
    std::remove(convergence.c_str());
    const Result r = RunTable("ru_RU.UTF-8", {"--function", "(u - 2)^2", "--plot", plot,
                                              "--plot-convergence", convergence, "--", "-2", "20"});
    EXPECT_EQ(r.status, 0);
    const std::string svg = ReadFile(plot);
    EXPECT_GE(LongestPolyline(svg), 500u);
    const std::string texts = SvgTexts(svg);
    EXPECT_NE(texts.find("f(u) = (u - 2)^2"), std::string::npos);
    // These labels belong to the built-in J and must not appear on the plot of another function.
    for (const char* mark : {"√(1/5)", "u = 1", "J(u)"})
        EXPECT_EQ(texts.find(mark), std::string::npos) << mark;
    // (u - 2)^2 over [-2, 20] reaches 324 at the right end: the value axis goes past 300
    EXPECT_NE(svg.find(">300</text>"), std::string::npos);
    const std::string convergenceTexts = SvgTexts(ReadFile(convergence));
    EXPECT_NE(convergenceTexts.find("|u − u*|"), std::string::npos);
    EXPECT_NE(convergenceTexts.find("вычисления f, f′, f″"), std::string::npos);
}

TEST(TeachingOutputsTest, PngPlotHasTheSizeAsked) {
    const std::string path = TestPath("plot.png");
    std::remove(path.c_str());
    const Result r = RunTable("C", {"--plot", path, "--size", "800x500", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::string png = ReadFile(path);
    // The checks below read up to byte 23: an 8-byte signature, a 4-byte chunk length, the type
    // IHDR at 12, the width at 16 and the height at 20.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto word = [&png](std::size_t at) {
        // PNG stores integers with the high byte first: 00 00 03 20 gives 3 * 256 + 32 = 800. The
        // cast to unsigned char matters for 500, stored as 00 00 01 F4: where char is signed, F4
        // would be negative and set all the upper bits.
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(word(16), 800u);
    EXPECT_EQ(word(20), 500u);
}

TEST(TeachingOutputsTest, PlotNeedsAMethodThatRanAndAKnownKind) {
    const Result notUnimodal = RunTable("C", {"--plot", TestPath("p.svg"), "-5", "0.3"});
    // Status 1 means the arguments were accepted but no method ran. Status 2 below marks usage
    // errors: an unknown file kind, a size without a plot, and a size that is too small.
    EXPECT_EQ(notUnimodal.status, 1);
    EXPECT_EQ(notUnimodal.err, "korvane-table: nothing to plot: no method ran\n");
    EXPECT_EQ(RunTable("C", {"--plot", TestPath("p.gif"), "0", "3"}).status, 2);
    EXPECT_EQ(RunTable("C", {"--size", "800x500", "0", "3"}).status, 2);
    EXPECT_EQ(RunTable("C", {"--plot", TestPath("p.png"), "--size", "8x5", "0", "3"}).status, 2);
}

} // namespace

} // namespace korvane
