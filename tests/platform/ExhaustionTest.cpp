// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Exhaustion.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

namespace korvane {

namespace {

struct Ended {
    int status = -1; // the exit status, or -1
    int signal = 0;  // the signal that ended it, or 0
    std::string err;
};

// Runs the body in a child process set up as the programs set themselves up, with its stderr
// captured.
template <class Body> Ended InChild(Body body) {
    int pipe_[2];
    EXPECT_EQ(pipe(pipe_), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_[1], STDERR_FILENO);
        close(pipe_[0]);
        close(pipe_[1]);
        platform::EndWithMessageWhenExhausted("a-program", 3);
        body();
        _exit(0);
    }
    close(pipe_[1]);
    Ended ended;
    char buffer[256];
    for (ssize_t got; (got = read(pipe_[0], buffer, sizeof buffer)) > 0;)
        ended.err.append(buffer, static_cast<std::size_t>(got));
    close(pipe_[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status))
        ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        ended.signal = WTERMSIG(status);
    return ended;
}

struct Throws {
    bool memory;
    // throws as it goes, inside a function that throws nothing: the process ends at once
    ~Throws() noexcept(false) {
        if (memory)
            throw std::bad_alloc();
        throw std::runtime_error("not memory");
    }
};

[[noreturn]] void ThrowFromNoexcept(bool memory) noexcept {
    { const Throws thrown{memory}; }
    std::abort();
}

TEST(ExhaustionTest, MemoryThatRunsOutWhereNoOneCanCatchItEndsWithTheMessageAndStatus) {
    const Ended ended = InChild([] { ThrowFromNoexcept(true); });
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.err, "a-program: memory exhausted\n");
}

TEST(ExhaustionTest, AnyOtherExceptionEndsAsItWould) {
    const Ended ended = InChild([] { ThrowFromNoexcept(false); });
    EXPECT_EQ(ended.signal, SIGABRT);
    EXPECT_NE(ended.err.find("not memory"), std::string::npos) << ended.err;
}

TEST(ExhaustionTest, AWritePastTheFileSizeLimitFailsWithEfbig) {
    // a folder of the test's own, so that runs side by side do not meet
    std::string folder = ::testing::TempDir() + "korvane-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/limited";
    const Ended ended = InChild([&path] {
        std::signal(SIGXFSZ, SIG_DFL);
        platform::EndWithMessageWhenExhausted("a-program", 3);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 512;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            _exit(11);
        const std::string bytes(1024, 'x');
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
        const bool flushed = std::fflush(file) == 0;
        _exit(written == bytes.size() && flushed ? 12 : errno == EFBIG ? 0 : 13);
    });
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, 0);
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

} // namespace

} // namespace korvane
