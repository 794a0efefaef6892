// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace korvane {

namespace platform {

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, one for each maximal part
// that could have begun a well-formed sequence (the practice of Unicode and of the WHATWG
// decoder); well-formed text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The text as it may be shown on a terminal or in a table without acting on it: every control
// character but the tab (C0, DEL, C1) and every character that changes the direction of the text
// (the bidi embeddings, overrides, isolates and marks) written as an escape, \x1b below U+0080
// and \u202e above; the rest, the backslash and ill-formed bytes included, as it is.
std::string EscapedText(std::string_view text);

} // namespace platform

} // namespace korvane
