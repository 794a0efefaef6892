// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table where the memory or the room for a file runs out, run as a separate process: it
// ends with a message and status 3, and leaves no file of its own.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

namespace {

namespace fs = std::filesystem;

// An empty folder in the test's own, removed with it.
std::string FreshDirectory(const std::string& name) {
    const std::string path = TestPath(name);
    fs::create_directories(path);
    return path;
}

std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct OutputCase {
    const char* option;
    const char* name;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.option << " " << c.name;
}

class MemoryTest : public ::testing::TestWithParam<OutputCase> {};

// The allocator refuses every block from 64 KiB up: the pictures, and the report's plots and
// layout, ask for such blocks inside Qt's painting, where an exception meets code that cannot
// pass it on.
TEST_P(MemoryTest, ThatRunsOutWhileAnOutputIsDrawnEndsWithStatusThreeAndAMessage) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's allocator cannot be replaced";
    const std::string directory = FreshDirectory(std::string(GetParam().name));
    const Result r = RunTableIn({"LC_ALL=C", "LD_PRELOAD=" KORVANE_REFUSING_ALLOCATOR},
                                {GetParam().option, directory + "/" + GetParam().name, "0", "3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "korvane-table: memory exhausted\n");
    // the table, before the outputs
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(Names(directory), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, MemoryTest,
                         ::testing::Values(OutputCase{"--plot", "p.svg"},
                                           OutputCase{"--plot", "p.png"},
                                           OutputCase{"--plot-convergence", "c.svg"},
                                           OutputCase{"--report", "r.html"},
                                           OutputCase{"--report", "r.pdf"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// A file may grow to 8 blocks of 512 bytes, and the signal for a larger one is left as the
// system sets it: the program ignores it, so that a write past the limit fails with EFBIG.
const char* const kLimited = "trap - XFSZ; ulimit -f 8; exec \"$0\" \"$@\"";

TEST(FileSizeLimitTest, APictureOrAReportPastItIsAMessageAndStatusThree) {
    const std::string directory = FreshDirectory("files");
    RunSetup setup;
    setup.program = "/bin/sh";
    const Result r = RunTable("C",
                              {"-c", kLimited, TablePath(), "--plot", directory + "/p.svg",
                               "--report", directory + "/r.pdf", "0", "3"},
                              setup);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + directory +
                         "/p.svg: File too large\nkorvane-table: cannot write " + directory +
                         "/r.pdf: File too large\n");
    EXPECT_EQ(Names(directory), std::vector<std::string>{});
}

TEST(FileSizeLimitTest, TheStandardOutputPastItIsAWriteErrorAndStatusThree) {
    const std::string directory = FreshDirectory("stdout");
    RunSetup setup;
    setup.program = "/bin/sh";
    // the traces of the four methods, more than the 4 KiB the file may hold
    const Result written =
        RunTableIn({"LC_ALL=C", "OUT=" + directory + "/out.txt"},
                   {"-c", "trap - XFSZ; ulimit -f 8; exec \"$0\" \"$@\" >\"$OUT\"", TablePath(),
                    "--trace", "0", "3"},
                   setup);
    EXPECT_EQ(written.status, 3);
    EXPECT_EQ(written.err, "korvane-table: write error: File too large\n");
    EXPECT_EQ(fs::file_size(directory + "/out.txt"), 8u * 512);
}

} // namespace

} // namespace korvane
