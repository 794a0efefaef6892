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

} // namespace platform

} // namespace korvane
