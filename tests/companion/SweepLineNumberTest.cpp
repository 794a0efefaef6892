// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's rows carry their line's number whole, past what 32 bits hold.

#include "companion/TableOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {

namespace {

struct NumberCase {
    // 64 bits wide, as the tests need numbers that an int of 32 bits cannot hold.
    std::int64_t number;
    std::string text;
};

TEST(SweepLineNumberTest, RowsCarryTheNumberWhole) {
    // The first is the largest signed 32-bit number and the second one past it; 4294967297 is 2³²
    // + 1, which would be cut to 1; the last is the largest of 64 bits.
    const std::vector<NumberCase> cases = {{2147483647, "2147483647"},
                                           {2147483648, "2147483648"},
                                           {4294967297, "4294967297"},
                                           {9223372036854775807, "9223372036854775807"}};
    for (const NumberCase& c : cases) {
        std::ostringstream run;
        PrintSweepLine(run, c.number, "0 3", {}, '.');
        // A search that may match at 0 only, so just the start of the first row is compared.
        EXPECT_EQ(run.str().rfind(c.text + ",0,3,,,,Метод деления отрезка пополам,0.44,3,", 0), 0u)
            << run.str();
        std::ostringstream lonely;
        PrintSweepLine(lonely, c.number, "lonely", {}, '.');
        EXPECT_EQ(lonely.str(), c.text + ",lonely,,,,,,,,,,,,,,,,ожидаются два текста\n");
    }
}

TEST(SweepLineNumberTest, AnOverlongLineGetsARowOfItsOwn) {
    // Cut to 32 bits, both numbers would print as 1.
    const std::vector<NumberCase> cases = {{1, "1"}, {4294967297, "4294967297"}};
    for (const NumberCase& c : cases) {
        std::ostringstream out;
        PrintOverlongSweepLine(out, c.number);
        EXPECT_EQ(out.str(), c.text + ",,,,,,,,,,,,,,,,,строка длиннее 65536 байт\n");
    }
}

} // namespace

} // namespace korvane
