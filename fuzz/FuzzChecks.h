// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// The checks that the fuzz targets make on every input, in plain C++, so that the inputs that
// once went wrong can be replayed by the ordinary test suite as well.

namespace fuzzcheck {

// A fuzz input as the two texts of the fields. The first byte chooses how the rest is split:
// even, at the first NUL byte (text a before it, text b after it, which may hold more NULs);
// odd, by a length of text a in the next two bytes (little-endian), so that both texts may hold
// NULs.
struct TextPair {
    std::string a;
    std::string b;
};
TextPair SplitInput(const std::uint8_t* data, std::size_t size);

// Everything that one search run leaves behind.
struct RunRecord {
    RunResult result;
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
};

// A search run on the texts with the separator, over a table and a report that an earlier run
// left full, as the window's would be; traced, the methods run in their observed form.
RunRecord RunSearch(const std::string& a, const std::string& b, char separator,
                    bool traced = false);

// The same cells, report, messages and end, and the same numbers to the bit.
bool SameRecord(const RunRecord& x, const RunRecord& y);

// What is wrong with the state that a run left, judged by how the run says it ended, and with
// the numbers of its result against the cells; empty when nothing is.
std::vector<std::string> CheckRunRecord(const RunRecord& record, char separator);

// What is wrong with the arithmetic unit: a fault pending, or a control word other than the
// normal one.
std::vector<std::string> CheckArithmeticNormal();

// Whether the text is a number text as the table shows it, with this separator.
bool IsNumberText(const std::string& text, char separator);

bool IsValidUtf8(const std::string& text);

// The runs on the initial texts "0" and "3" with either separator, made once before any input,
// against which the run after every input is compared.
struct DefaultRuns {
    RunRecord comma;
    RunRecord point;
};
const DefaultRuns& DefaultReference();

// The whole check of one input of the search-run target: for either separator, the run and
// what it left, the same run traced, the arithmetic unit afterwards and a default run right
// after it.
std::vector<std::string> CheckSearchInput(const std::uint8_t* data, std::size_t size);

// The check of one input of the number-text target: both texts are read with either separator,
// and the bytes are also taken as a double and written.
std::vector<std::string> CheckNumberInput(const std::uint8_t* data, std::size_t size);

} // namespace fuzzcheck

} // namespace korvane
