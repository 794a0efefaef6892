// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table's pictures written to their files, run as a separate process: a file is replaced
// whole or not at all, and two outputs never name one file.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

namespace {

namespace fs = std::filesystem;

// A new empty directory in the test's own.
std::string FreshDirectory(const std::string& name) {
    const std::string path = TestPath(name);
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kOldPicture = "an old picture, to be kept";

TEST(OutputFilesTest, APictureThatCannotBeWrittenWholeLeavesTheOldFileAndNoOther) {
    // files of at most 8 blocks, with the signal for a larger one ignored: a write past that
    // fails as on a full disk, for root as well
    const std::string directory = FreshDirectory("whole");
    const std::string old = directory + "/old.png";
    const std::string fresh = directory + "/new.svg";
    Write(old, kOldPicture);
    RunSetup setup;
    setup.program = "/bin/sh";
    const Result r = RunTable("C",
                              {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", TablePath(),
                               "--plot", old, "--plot-convergence", fresh, "0", "3"},
                              setup);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + old + ": File too large\n" +
                         "korvane-table: cannot write " + fresh + ": File too large\n");
    EXPECT_EQ(ReadFile(old), kOldPicture);
    EXPECT_EQ(Names(directory), std::vector<std::string>{"old.png"});
}

TEST(OutputFilesTest, APictureWrittenReplacesTheOldFileWhole) {
    const std::string directory = FreshDirectory("replaced");
    const std::string old = directory + "/old.svg";
    Write(old, kOldPicture);
    const Result r = RunTable("C", {"--plot", old, "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string svg = ReadFile(old);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(Names(directory), std::vector<std::string>{"old.svg"});
}

TEST(OutputFilesTest, APlaceThatCannotHoldAFileGivesTheSystemsReason) {
    const std::string directory = FreshDirectory("places");
    Write(directory + "/file", "a file");
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {directory + "/file/p.svg", "Not a directory"},
        {directory + "/none/p.svg", "No such file or directory"},
        // a name that is not UTF-8, which Qt cannot name
        {directory + "/caf\xE9.svg", "Invalid or incomplete multibyte or wide character"}};
    // permissions do not hold root back
    if (geteuid() != 0) {
        const std::string closed = directory + "/closed";
        fs::create_directories(closed);
        Write(closed + "/kept.svg", kOldPicture);
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({closed + "/kept.svg", "Permission denied"});
        cases.push_back({closed + "/new.svg", "Permission denied"});
    }
    for (const Case& c : cases) {
        const Result r = RunTable("C", {"--plot", c.path, "0", "3"});
        EXPECT_EQ(r.status, 3) << c.path;
        EXPECT_EQ(r.err, "korvane-table: cannot write " + c.path + ": " + c.reason + "\n");
    }
    // nothing written where it could not be
    const std::vector<std::string> left = geteuid() != 0
                                              ? std::vector<std::string>{"closed", "file"}
                                              : std::vector<std::string>{"file"};
    EXPECT_EQ(Names(directory), left);
    if (geteuid() != 0) {
        EXPECT_EQ(ReadFile(directory + "/closed/kept.svg"), kOldPicture);
        EXPECT_EQ(Names(directory + "/closed"), std::vector<std::string>{"kept.svg"});
        fs::permissions(directory + "/closed", fs::perms::owner_all);
    }
}

// q.svg made as another name of p.svg, or as a link to r.svg that is yet to be written
struct SameFileCase {
    const char* name;
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
    *out << c.name;
}

class SameFileTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, TwoNamesOfOneFileAreAUsageError) {
    const std::string directory = FreshDirectory(GetParam().name);
    const std::string picture = directory + "/p.svg";
    const std::string other = directory + "/q.svg";
    Write(picture, kOldPicture);
    const std::string kind = GetParam().name;
    if (kind == "HardLink")
        fs::create_hard_link(picture, other);
    else if (kind == "SymbolicLink")
        fs::create_symlink("p.svg", other);
    else if (kind == "LinkToNoFile")
        fs::create_symlink("r.svg", other);
    const std::string first = kind == "LinkToNoFile" ? directory + "/r.svg" : picture;
    const Result r = RunTable("C", {"--plot", first, "--plot-convergence", other, "0", "3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err).at(0),
              "korvane-table: --plot and --plot-convergence name the same file '" + first + "'");
    EXPECT_EQ(ReadFile(picture), kOldPicture);
}

INSTANTIATE_TEST_SUITE_P(Names, SameFileTest,
                         ::testing::Values(SameFileCase{"HardLink"}, SameFileCase{"SymbolicLink"},
                                           SameFileCase{"LinkToNoFile"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFilesTest, TwoNamesThatAreNotUtf8AreNotOneFile) {
    const std::string directory = FreshDirectory("latin");
    const std::string first = directory + "/p\xE9.svg";
    const std::string second = directory + "/p\xE8.svg";
    const Result r = RunTable("C", {"--plot", first, "--plot-convergence", second, "0", "3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + first +
                         ": Invalid or incomplete multibyte or wide character\n"
                         "korvane-table: cannot write " +
                         second + ": Invalid or incomplete multibyte or wide character\n");
}

TEST(OutputFilesTest, TwoFilesOfOneContentAreTwoFiles) {
    const std::string directory = FreshDirectory("two");
    Write(directory + "/p.svg", kOldPicture);
    Write(directory + "/q.svg", kOldPicture);
    const Result r = RunTable("C", {"--plot", directory + "/p.svg", "--plot-convergence",
                                    directory + "/q.svg", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(ReadFile(directory + "/p.svg"), ReadFile(directory + "/q.svg"));
}

} // namespace

} // namespace korvane
