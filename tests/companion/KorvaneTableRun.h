// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace korvane {

// korvane-table run as a separate process, as scripts run it.

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

enum class StandardOutput {
    Captured,
    Full, // /dev/full: every write fails for want of space
    Closed,
};

struct RunSetup {
    std::string input; // a file on stdin, when given
    StandardOutput output = StandardOutput::Captured;
    std::string program; // the built korvane-table, unless given
};

// Runs the program with the locale in LC_ALL (and nothing else of the environment but PATH, and
// TMPDIR naming a folder of the test's own) and the given arguments, and the file input (when
// given) on its standard input.
Result RunTable(const std::string& locale, const std::vector<std::string>& args,
                const std::string& input = "");
Result RunTable(const std::string& locale, const std::vector<std::string>& args,
                const RunSetup& setup);

// The same with exactly this environment (NAME=value entries) besides PATH, and TMPDIR unless
// the environment names one.
Result RunTableIn(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                  const std::string& input = "");
Result RunTableIn(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                  const RunSetup& setup);

// Whether the program runs under AddressSanitizer, whose allocator and shadow memory a test of
// memory limits cannot work with.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// The built korvane-table.
std::string TablePath();

// A folder of the running test's own under GoogleTest's temporary folder, made at its first use
// in the test and removed, with all it holds, when the test ends: ctest runs the tests side by
// side, and leaves nothing behind. A path in that folder.
std::string TestFolder();
std::string TestPath(const std::string& name);

// The bytes of a file; empty where it cannot be read.
std::string ReadFile(const std::string& path);

// The lines of a text, each ended by a newline, and the TAB-separated cells of a line.
std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Cells(const std::string& line);

} // namespace korvane
