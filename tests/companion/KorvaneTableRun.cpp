// SPDX-License-Identifier: GPL-3.0-or-later
#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {

namespace {

// Starts the program under test with posix_spawn and returns what it wrote to its standard output
// and error, with its exit status. The RunTable overloads and the shorter RunTableIn lead to the
// last RunTableIn, which builds the environment and the arguments, wires the descriptors, drains
// both pipes through ReadAll and then waits for the child. A listener registered with GoogleTest
// keeps the running test's folders, made on first use and removed when the test ends. Lines and
// Cells split the captured text for the tests.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    // The descriptor belongs to this function once passed in, and the caller must not close it
    // again.
    close(fd);
    return text;
}

// The running test's folders, removed as the test ends: its own, and the one for the temporary
// files of the programs that it runs.
class TestFolders : public ::testing::EmptyTestEventListener {
public:
    const std::string& Folder() { return Made(folder_); }
    const std::string& Temporary() { return Made(temporary_); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (std::string* folder : {&folder_, &temporary_}) {
            // An empty name means that the test never asked for this folder.
            if (folder->empty())
                continue;
            // With an error code, a folder that cannot be removed does not throw out of the
            // listener.
            std::error_code error;
            std::filesystem::remove_all(*folder, error);
            // Without this the next test would be handed the path of a folder already removed.
            folder->clear();
        }
    }

private:
    static const std::string& Made(std::string& folder) {
        if (folder.empty()) {
            std::string pattern = ::testing::TempDir() + "korvane-test-XXXXXX";
            // mkdtemp overwrites the six X's in place with a unique ending, so it needs the
            // writable buffer of the string.
            if (mkdtemp(pattern.data()))
                folder = pattern;
            else
                ADD_FAILURE() << "cannot make a folder " << pattern;
        }
        return folder;
    }
    std::string folder_;
    std::string temporary_;
};

// The static is initialised once, so one listener is registered however many tests ask for
// folders.
TestFolders& Folders() {
    // GoogleTest owns its listeners; told as it ends the test that made the first folder
    static TestFolders* const folders = [] {
        auto* listener = new TestFolders;
        ::testing::UnitTest::GetInstance()->listeners().Append(listener);
        return listener;
    }();
    return *folders;
}

} // namespace

std::string TablePath() {
    return KORVANE_TABLE;
}

std::string TestFolder() {
    return Folders().Folder();
}

// Tests may use the same file name without meeting, since each has its own folder.
std::string TestPath(const std::string& name) {
    return TestFolder() + "/" + name;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Result RunTable(const std::string& locale, const std::vector<std::string>& args,
                const std::string& input) {
    // LC_ALL takes precedence over LANG and the other LC_ variables.
    return RunTableIn({"LC_ALL=" + locale}, args, input);
}

Result RunTable(const std::string& locale, const std::vector<std::string>& args,
                const RunSetup& setup) {
    return RunTableIn({"LC_ALL=" + locale}, args, setup);
}

Result RunTableIn(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                  const std::string& input) {
    RunSetup setup;
    setup.input = input;
    return RunTableIn(environment, args, setup);
}

Result RunTableIn(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                  const RunSetup& setup) {
    // The child gets only these entries and none of the test process's own variables, so the
    // caller must pass whatever else it needs.
    std::vector<std::string> env = environment;
    env.push_back("PATH=/usr/bin:/bin");
    // the program's temporary files in a folder of the test's own: among them the runtime folder
    // that Qt makes for a picture where XDG_RUNTIME_DIR is not set
    if (std::none_of(env.begin(), env.end(),
                     [](const std::string& entry) { return entry.rfind("TMPDIR=", 0) == 0; }))
        env.push_back("TMPDIR=" + Folders().Temporary());
    // The pointers lead into the strings of env, so they are taken only after its last push_back,
    // which could move them. The list must end in a null pointer, as argv must.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = setup.program.empty() ? TablePath() : setup.program;
    // The first argument is by convention the program's own path, so args holds only what follows
    // it.
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added. Writes to /dev/full fail
    // with "no space left", and in the last case descriptor 1 is closed. In both, out stays empty.
    if (setup.output == StandardOutput::Captured)
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    else if (setup.output == StandardOutput::Full)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // With no input named, the child shares the standard input of the test process.
    if (!setup.input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, setup.input.c_str(), O_RDONLY, 0);
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends before reading, or ReadAll would never see the end of
    // the pipes.
    close(outPipe[1]);
    close(errPipe[1]);
    Result result;
    // Reading comes before waitpid, because a child that fills a pipe blocks until someone reads
    // it and would never exit.
    result.out = ReadAll(outPipe[0]);
    result.err = ReadAll(errPipe[0]);
    // When the spawn failed there is no child, and pid holds nothing to wait for.
    if (spawned != 0)
        return result;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal, as those run from 0 to
    // 255.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Only text closed by a newline counts as a line: "a\nb" gives "a" alone, and "a\n\n" gives "a"
// and an empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin));
    return lines;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t begin = 0;
    for (std::size_t end; (end = line.find('\t', begin)) != std::string::npos; begin = end + 1)
        cells.push_back(line.substr(begin, end - begin));
    // The text after the last tab is a cell too, even when empty, so n tabs give n + 1 cells.
    cells.push_back(line.substr(begin));
    return cells;
}

} // namespace korvane
