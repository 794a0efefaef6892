// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace korvane {

namespace platform {

// The process ends that the system would make silently, made ends with a message, for the rest of
// the process: memory that runs out where the exception meets code that cannot pass it on (a
// destructor, a function of a library that throws no exception) ends it with "PROGRAM: memory
// exhausted" on stderr and the status given, and a write past the limit of a file's size fails
// with EFBIG instead of ending it by SIGXFSZ. The program's name must outlive the process.
void EndWithMessageWhenExhausted(const char* program, int status);

} // namespace platform

} // namespace korvane
