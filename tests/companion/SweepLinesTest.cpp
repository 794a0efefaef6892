// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table --sweep on lines of any length and files without an end, run as a separate
// process: a line is at most 65536 bytes, and memory stays the same whatever the file holds.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

namespace {

const std::string kHeader = "line,A,B,Eps,delta,function,method,a,b,u,J(u),steps,J evaluations,"
                            "J' evaluations,J'' evaluations,end,outside,message";

std::string Overlong(int line) {
    return std::to_string(line) + ",,,,,,,,,,,,,,,,,строка длиннее 65536 байт";
}

// The first row of the run on 0 and 3, of the given line.
std::string FirstRowOfZeroToThree(int line) {
    return std::to_string(line) +
           ",0,3,,,,Метод деления отрезка пополам,0.44,3,0.99778222656250004,3.3333725797968983,9,"
           "18,0,0,b - a < Eps,нет,";
}

std::string Written(const std::string& name, const std::string& content) {
    const std::string path = TestPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// A line of n bytes that holds the texts 0 and 3.
std::string ZeroToThreeOf(std::size_t bytes) {
    return "0" + std::string(bytes - 2, ' ') + "3";
}

const std::string kBom = "\xEF\xBB\xBF";

struct LengthCase {
    const char* name;
    std::string content;
    std::vector<std::string> rows; // the first row of each line after the header
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

class LineLengthTest : public ::testing::TestWithParam<LengthCase> {};

// A row as long as any row expected here, or its beginning: a row that echoes a line of 64 KiB
// is wrong, and need not be shown whole.
std::string Shown(const std::string& row) {
    return row.size() <= 300 ? row : row.substr(0, 300) + "…";
}

// The first rows of each line's run: a run's four rows reduced to the first.
std::vector<std::string> FirstRows(const std::string& out) {
    std::vector<std::string> rows;
    for (const std::string& row : Lines(out))
        if (row.find("Метод \"\"золотого") == std::string::npos &&
            row.find("Метод парабол") == std::string::npos &&
            row.find("Метод Ньютона") == std::string::npos)
            rows.push_back(Shown(row));
    return rows;
}

TEST_P(LineLengthTest, RunsUpToTheLimitAndSaysSoBeyondIt) {
    const Result r = RunTable("C", {"--sweep", Written(GetParam().name, GetParam().content)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> expected = {kHeader};
    expected.insert(expected.end(), GetParam().rows.begin(), GetParam().rows.end());
    EXPECT_EQ(FirstRows(r.out), expected);
}

// The end of a line, the carriage return before it and the byte order mark of the first line
// are not part of it.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LineLengthTest,
    ::testing::Values(LengthCase{"Longest",
                                 ZeroToThreeOf(65536) + "\n0 3\n",
                                 {FirstRowOfZeroToThree(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"OneByteMore",
                                 ZeroToThreeOf(65537) + "\n0 3\n",
                                 {Overlong(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"LongestWithoutAnEnd",
                                 "0 3\n" + ZeroToThreeOf(65536),
                                 {FirstRowOfZeroToThree(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"OneByteMoreWithoutAnEnd",
                                 "0 3\n" + ZeroToThreeOf(65537),
                                 {FirstRowOfZeroToThree(1), Overlong(2)}},
                      LengthCase{"LongestBeforeACarriageReturn",
                                 ZeroToThreeOf(65536) + "\r\n0 3\r\n",
                                 {FirstRowOfZeroToThree(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"OneByteMoreBeforeACarriageReturn",
                                 ZeroToThreeOf(65537) + "\r\n0 3\r\n",
                                 {Overlong(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"LongestAfterAByteOrderMark",
                                 kBom + ZeroToThreeOf(65536) + "\r\n0 3\n",
                                 {FirstRowOfZeroToThree(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"OneByteMoreAfterAByteOrderMark",
                                 kBom + ZeroToThreeOf(65537) + "\n0 3\n",
                                 {Overlong(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"LongComment",
                                 "#" + std::string(70000, 'x') + "\n0 3\n",
                                 {Overlong(1), FirstRowOfZeroToThree(2)}},
                      LengthCase{"SeveralInARow",
                                 std::string(200000, 'x') + "\n" + std::string(65537, ' ') +
                                     "\n\n" + std::string(300000, '\t') + "\n1 2 3\n0 3",
                                 {Overlong(1), Overlong(2), Overlong(4),
                                  "5,1 2 3,,,,,,,,,,,,,,,,ожидаются два текста",
                                  FirstRowOfZeroToThree(6)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweepLinesTest, TenMegabytesOfWordsGetTheirRowAndTheNextLineRuns) {
    std::string words;
    while (words.size() < 10'000'000)
        words += "a ";
    const Result r = RunTable("C", {"--sweep", Written("words.txt", words + "\n0 3\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 1 + 4u) << Shown(r.out);
    EXPECT_EQ(Shown(lines[1]), Overlong(1));
    EXPECT_EQ(lines[2], FirstRowOfZeroToThree(2));
}

// A shell command that runs the program ($0) with its address space limited to 256 MiB.
const std::string kLimited = "ulimit -v 262144; ";

TEST(SweepLinesTest, ALineLargerThanTheMemoryAllowedGetsItsRow) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    // 300 MB of short words through a pipe, then a line that runs
    RunSetup setup;
    setup.program = "/bin/sh";
    const Result r =
        RunTable("C",
                 {"-c",
                  "{ yes a | tr '\\n' ' ' | head -c 300000000; printf '\\n0 3\\n'; } | "
                  "(" +
                      kLimited + "exec \"$0\" --sweep -)",
                  TablePath()},
                 setup);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 1 + 4u) << Shown(r.out);
    EXPECT_EQ(Shown(lines[1]), Overlong(1));
    EXPECT_EQ(lines[2], FirstRowOfZeroToThree(2));
}

// How much a process has read so far, from the kernel's count; -1 where it cannot be known.
std::int64_t BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string name; io >> name;) {
        std::int64_t count = -1;
        io >> count;
        if (name == "rchar:")
            return count;
    }
    return -1;
}

TEST(SweepLinesTest, AFileWithoutAnEndIsReadOnInTheSameMemory) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    // /dev/zero is one line of zero bytes without an end: its row comes at once, and the
    // program reads on, in 256 MiB of address space, until it is stopped
    const std::string program = TablePath();
    std::vector<std::string> args = {"/bin/sh", "-c", kLimited + "exec \"$0\" --sweep /dev/zero",
                                     program};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C";
    std::string path = "PATH=/usr/bin:/bin";
    char* envp[] = {locale.data(), path.data(), nullptr};
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ASSERT_EQ(spawned, 0);

    std::string text;
    char buffer[4096];
    const std::string expected = kHeader + "\n" + Overlong(1) + "\n";
    for (ssize_t got;
         text.size() < expected.size() && (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(text, expected);

    // on past 32 times the memory allowed
    int status = 0;
    pid_t ended = 0;
    std::int64_t taken = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && (taken = BytesRead(pid)) >= 0 &&
           taken < (std::int64_t{8} << 30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // still reading when stopped
    if (ended == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    EXPECT_TRUE(ended == 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "ended with status " << status;
    if (taken < 0)
        GTEST_SKIP() << "/proc/PID/io cannot be read here: how much was read is not known";
}

TEST(SweepLinesTest, AReadErrorEndsWithTheReason) {
    // reading a process's memory at address 0 fails
    if (!std::filesystem::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc here";
    const Result r = RunTable("C", {"--sweep", "/proc/self/mem"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korvane-table: cannot read /proc/self/mem: Input/output error\n");
}

TEST(SweepLinesTest, MemoryThatRunsOutEndsWithStatusThreeAndAMessage) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's allocator cannot be replaced";
    // an allocator that refuses every block from 64 KiB up, as one does when memory runs out
    const Result r = RunTableIn({"LC_ALL=C", "LD_PRELOAD=" KORVANE_REFUSING_ALLOCATOR},
                                {"--sweep", Written("long.txt", std::string(100000, 'x') + "\n")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "korvane-table: memory exhausted\n");
}

} // namespace

} // namespace korvane
