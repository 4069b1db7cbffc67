#pragma once

#include <string_view>

namespace vexel {

// True when a file of that name exists in the current directory and can be opened for
// reading.
bool fileExists(std::string_view name);

}  // namespace vexel
