// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace korvane {

namespace platform {

// A list of text lines (UTF-8); whoever receives one owns it.
using StringList = std::vector<std::string>;

} // namespace platform

} // namespace korvane
