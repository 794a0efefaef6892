// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table's pictures written to their files, run as a separate process: a file is replaced
// whole or not at all, and two outputs never name one file.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

namespace {

namespace fs = std::filesystem;

// A new empty directory in the test's own.
std::string FreshDirectory(const std::string& name) {
    // An earlier run may have left files here. They are removed first, since the tests below
    // compare the full list of names in the directory. remove_all accepts a path that does not
    // exist.
    const std::string path = TestPath(name);
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, and the
// content is on file before the next run of the program starts. A file already there is truncated.
void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The names of the entries directly in the directory, whatever their kind, so a temporary file
// left behind by a run would show up too. They are sorted because directory_iterator gives them in
// no set order.
std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Not the start of an SVG, so a check of the first bytes tells a kept file from a replaced one.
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
    // With sh -c the first argument after the script becomes $0, here the program under test, and
    // the rest become "$@". The file size limit and the ignored signal both survive exec, and exec
    // makes the exit status the program's own.
    const Result r = RunTable("C",
                              {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", TablePath(),
                               "--plot", old, "--plot-convergence", fresh, "0", "3"},
                              setup);
    // The table is still printed in full, and the second picture is tried after the first has
    // failed, so there is one message for each.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + old + ": File too large\n" +
                         "korvane-table: cannot write " + fresh + ": File too large\n");
    EXPECT_EQ(ReadFile(old), kOldPicture);
    // Neither new.svg nor a partly written temporary file may remain.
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
    // rfind with position 0 looks at the start alone, so this asks whether the text begins with
    // the XML header. Together with the closing tag below, 7 characters with its newline, it shows
    // that both ends of the picture arrived.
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
        // Read and execute without write: the folder can be listed and entered, but no entry in it
        // can be made, renamed or removed.
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
        // kept.svg still has its own write permission, so opening it in place would succeed. The
        // refusal expected here comes from the folder, where a replacement would have to be put.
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
        // Write permission is given back so that remove_all in FreshDirectory can empty the folder
        // on the next run.
        fs::permissions(directory + "/closed", fs::perms::owner_all);
    }
}

// q.svg made as another name of p.svg, or as a link to r.svg that is yet to be written
struct SameFileCase {
    // Serves three ends: it picks the set-up in the test body, names the test's directory and
    // becomes the suffix of the test name, so it must keep to characters googletest allows there.
    const char* name;
};

// Found by googletest through argument-dependent lookup, so a failure shows the case's name
// instead of its raw bytes.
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
    // For LinkToNoFile the clash is on r.svg, which does not exist: q.svg leads to it by a target
    // relative to the link's own folder. Comparing the identity of existing files could not find
    // this one. In the other cases the shared file is p.svg.
    const std::string first = kind == "LinkToNoFile" ? directory + "/r.svg" : picture;
    const Result r = RunTable("C", {"--plot", first, "--plot-convergence", other, "0", "3"});
    // Status 2 with empty output, against status 3 with a full table for a failed write: the clash
    // is found before the table is printed and before a picture is touched.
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

// The names differ in one byte, and neither byte is valid UTF-8 there. If both were turned into
// the same replacement character, they would look like one file and end with status 2. Status 3
// with two messages shows that they were kept apart.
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

// Both files start with the same bytes, so a comparison by content would wrongly take them for
// one. Afterwards they must differ, as each option draws its own picture.
TEST(OutputFilesTest, TwoFilesOfOneContentAreTwoFiles) {
    const std::string directory = FreshDirectory("two");
    Write(directory + "/p.svg", kOldPicture);
    Write(directory + "/q.svg", kOldPicture);
    const Result r = RunTable("C", {"--plot", directory + "/p.svg", "--plot-convergence",
                                    directory + "/q.svg", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(ReadFile(directory + "/p.svg"), ReadFile(directory + "/q.svg"));
}

// A FIFO read whole as `cat` reads it: the reader waits in open() for a writer, then reads to
// the end.
class FifoReader {
public:
    // The thread starts within the constructor and uses the other members at once, which holds
    // because thread_ is declared last and so is initialised after them.
    explicit FifoReader(const std::string& path) : path_(path), thread_([this] { Read(); }) {}
    // The running thread holds this object's address, so the object must not be copied.
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // Covers a test that leaves early: destroying a std::thread that is still joinable would end
    // the whole process.
    ~FifoReader() { Finish(); }

    // What was read, once the writer has gone. A reader still waiting for a writer that never
    // came is let go by one that writes nothing.
    std::string Finish() {
        // Loops until the reader reports its end. Once it has, a second call, such as the
        // destructor's after the test's own, skips both the loop and the join and returns the same
        // bytes.
        while (!done_) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody has it open for
            // reading, instead of waiting. If it succeeds, a reader held in open() is released,
            // and the close gives it end of file.
            if (const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                writer >= 0)
                close(writer);
            std::this_thread::yield();
        }
        // bytes_ is read after the join, when the thread can no longer append to it, so it needs
        // no lock.
        if (thread_.joinable())
            thread_.join();
        return bytes_;
    }

private:
    void Read() {
        if (const int descriptor = open(path_.c_str(), O_RDONLY | O_CLOEXEC); descriptor >= 0) {
            char block[4096];
            // read gives 0 once the last writer has closed, which ends the loop. An interrupted
            // call is repeated, and another error ends the reading with what has come so far.
            for (ssize_t got; (got = read(descriptor, block, sizeof block)) != 0;)
                if (got > 0)
                    bytes_.append(block, static_cast<std::size_t>(got));
                else if (errno != EINTR)
                    break;
            close(descriptor);
        }
        // Set on each path, also when open fails, since Finish would otherwise loop for ever.
        done_ = true;
    }

    std::string path_;
    std::string bytes_;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

bool IsFifo(const std::string& path) {
    struct stat status;
    // lstat does not follow links, so a symbolic link to a FIFO gives false, as does a path that
    // does not exist.
    return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

TEST(OutputFilesTest, AFifoIsWrittenForItsReaderAndStaysAFifo) {
    for (const bool throughLink : {false, true}) {
        const std::string directory = FreshDirectory(throughLink ? "fifo-link" : "fifo");
        const std::string fifo = directory + "/f.svg";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string named = throughLink ? directory + "/l.svg" : fifo;
        if (throughLink)
            fs::create_symlink("f.svg", named);
        // the same picture as a file, to hold the reader's bytes against
        const std::string plain = directory + "/plain.svg";
        ASSERT_EQ(RunTable("C", {"--plot", plain, "0", "3"}).status, 0);
        // The reader needs its own thread, started before the run: RunTable returns after the
        // program has ended, so nobody else would empty the pipe while the picture is written.
        FifoReader reader(fifo);
        const Result r = RunTable("C", {"--plot", named, "0", "3"});
        const std::string read = reader.Finish();
        EXPECT_EQ(r.status, 0) << named;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Lines(r.out).size(), 6u);
        EXPECT_EQ(read, ReadFile(plain));
        EXPECT_EQ(read.substr(read.size() - 7), "</svg>\n");
        // Replacing the path by a renamed regular file, as is done for an ordinary picture, would
        // leave no FIFO here.
        EXPECT_TRUE(IsFifo(fifo));
        if (throughLink) {
            EXPECT_EQ(fs::read_symlink(named), "f.svg");
        }
        const std::vector<std::string> names =
            throughLink ? std::vector<std::string>{"f.svg", "l.svg", "plain.svg"}
                        : std::vector<std::string>{"f.svg", "plain.svg"};
        EXPECT_EQ(Names(directory), names);
    }
}

TEST(OutputFilesTest, AReaderThatLeavesEndsTheWriteWithStatus3) {
    const std::string directory = FreshDirectory("fifo-left");
    const std::string fifo = directory + "/f.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // a reader there from the start, whose pipe holds less than the picture
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // The kernel may round the size up and returns what it set, hence the check for at least 4096.
    // A picture larger than the pipe keeps the writer busy until the reader leaves.
    ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
    // launch::async is needed: a deferred call would not start before get(), and the loop below
    // would wait for a run that had not begun.
    std::future<Result> run = std::async(std::launch::async, [&] {
        return RunTable("C", {"--plot", fifo, "0", "3"});
    });
    // it leaves after the first bytes
    pollfd ready{reader, POLLIN, 0};
    // Each poll waits up to 20 ms. The loop ends when there are bytes to read, or when the run is
    // over without having written, so a program that fails early does not hang the test.
    while (poll(&ready, 1, 20) == 0 &&
           run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    }
    // Closing the last reader makes further writes fail. It must come before get(), which could
    // otherwise wait on a writer held up by the full pipe.
    close(reader);
    const Result r = run.get();
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err,
              "korvane-table: cannot write " + fifo + ": читатель канала ушёл, не дочитав\n");
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_EQ(Names(directory), std::vector<std::string>{"f.svg"});
}

TEST(OutputFilesTest, WhatIsNeitherAFileNorAFifoIsRefused) {
    const std::string directory = FreshDirectory("not-regular");
    fs::create_directories(directory + "/d.svg");
    fs::create_symlink("d.svg", directory + "/to-d.svg");
    // a socket, bound where the picture would go
    const std::string socketPath = directory + "/s.svg";
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, as the terminating zero copied below needs a place in the fixed array too.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // bind creates the socket's entry in the directory. Closing the descriptor does not remove it,
    // so it is still listed at the end.
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const std::string name : {"d.svg", "to-d.svg", "s.svg"}) {
        const std::string path = directory + "/" + name;
        const Result r = RunTable("C", {"--plot", path, "0", "3"});
        EXPECT_EQ(r.status, 3) << name;
        EXPECT_EQ(r.err, "korvane-table: cannot write " + path + ": не обычный файл\n");
    }
    close(listening);
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"d.svg", "s.svg", "to-d.svg"}));
    // The directory given as the picture's path was not taken as a folder to put a file into.
    EXPECT_EQ(Names(directory + "/d.svg"), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_socket(socketPath));
}

TEST(OutputFilesTest, ALinkToAFileReplacesTheFileAndStaysALink) {
    const std::string directory = FreshDirectory("link-to-file");
    fs::create_directories(directory + "/pictures");
    Write(directory + "/pictures/p.svg", kOldPicture);
    const std::string link = directory + "/l.svg";
    fs::create_symlink("pictures/p.svg", link);
    const Result r = RunTable("C", {"--plot", link, "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_symlink(link));
    // The link keeps its relative text; the new content went to the file it points to, and no
    // temporary file stays in either folder.
    EXPECT_EQ(fs::read_symlink(link), "pictures/p.svg");
    const std::string svg = ReadFile(directory + "/pictures/p.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"l.svg", "pictures"}));
    EXPECT_EQ(Names(directory + "/pictures"), std::vector<std::string>{"p.svg"});
}

// Two names through links to folders, and whether they name one place: "dot" is a link to the
// folder itself, "d" one to sub/inner, so that d/.. is sub.
TEST(OutputFilesTest, NamesThroughFolderLinksAreOneFileWhereTheyNameOnePlace) {
    struct Case {
        const char* first;
        const char* second;
        bool existing; // the second is there before the run
        bool same;
    };
    // The system resolves a link before it applies "..": d/../e.svg goes to sub/inner, up to sub,
    // and so to sub/e.svg. Cancelling "d/.." as text would give e.svg, which the third and fourth
    // cases rule out. In the last case dot leads back to the folder, d to sub/inner and ".." to
    // sub, which gives sub/dot.svg.
    const Case cases[] = {
        {"dot/b.svg", "b.svg", false, true},
        {"dot/b.svg", "b.svg", true, true},
        {"d/../e.svg", "e.svg", false, false},
        {"d/../e.svg", "e.svg", true, false},
        {"d/../e.svg", "sub/e.svg", false, true},
        {"d/../e.svg", "sub/e.svg", true, true},
        {"dot/d/../dot.svg", "sub/dot.svg", false, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string directory = FreshDirectory("folder-links-" + std::to_string(number++));
        fs::create_directories(directory + "/sub/inner");
        fs::create_symlink(".", directory + "/dot");
        fs::create_symlink("sub/inner", directory + "/d");
        const std::string first = directory + "/" + c.first;
        const std::string second = directory + "/" + c.second;
        // An existing file can be recognised by its identity, one yet to be made by its folder and
        // name alone, so pairs are tried both ways.
        if (c.existing)
            Write(second, kOldPicture);
        const Result r = RunTable("C", {"--plot", first, "--plot-convergence", second, "0", "3"});
        const std::string label = std::string(c.first) + " " + c.second;
        if (c.same) {
            EXPECT_EQ(r.status, 2) << label;
            EXPECT_EQ(Lines(r.err).at(0),
                      "korvane-table: --plot and --plot-convergence name the same file '" + first +
                          "'")
                << label;
            if (c.existing) {
                EXPECT_EQ(ReadFile(second), kOldPicture) << label;
            }
        } else {
            EXPECT_EQ(r.status, 0) << label << r.err;
            EXPECT_EQ(r.err, "") << label;
            EXPECT_NE(ReadFile(first), ReadFile(second)) << label;
            // Both differing cases pair sub/e.svg, reached through d/.., with e.svg in the folder
            // itself, so the two places are checked by their direct paths. An old picture at the
            // second must have been replaced.
            EXPECT_EQ(ReadFile(directory + "/sub/e.svg").rfind("<?xml", 0), 0u) << label;
            EXPECT_EQ(ReadFile(directory + "/e.svg").rfind("<?xml", 0), 0u) << label;
        }
    }
}

} // namespace

} // namespace korvane
