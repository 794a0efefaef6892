// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Exhaustion.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

namespace korvane {

namespace platform {

namespace {

// A terminate handler turns a std::bad_alloc that nothing caught into a message and an exit
// status; it takes no arguments, so installation leaves both in these variables, with the earlier
// handler for other terminations.
const char* program_ = "";
int status_ = 1;
std::terminate_handler previous_ = nullptr;

// write may take only part of the text, so the loop resumes after the bytes written and gives up
// on an error.
void Say(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void Terminate() {
    // Null when terminate was called with no exception being handled.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            // what was printed stays printed; nothing here asks for memory
            std::cout.flush();
            Say(program_);
            Say(": memory exhausted\n");
            // Skips static destructors and atexit handlers, hence the flush by hand.
            _exit(status_);
        } catch (...) {
        }
    }
    if (previous_)
        previous_();
    std::abort();
}

} // namespace

void EndWithMessageWhenExhausted(const char* program, int status) {
    program_ = program;
    status_ = status;
    previous_ = std::set_terminate(Terminate);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform

} // namespace korvane
