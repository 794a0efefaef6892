#pragma once

#include <string>
#include <vector>

namespace platform {

// A list of text lines (UTF-8); whoever receives one owns it.
using StringList = std::vector<std::string>;

} // namespace platform
