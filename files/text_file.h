#pragma once
// Whole small text files: read at once, and written through a temporary file in the same
// directory that is renamed over the old one, so no reader ever sees half a file.

#include <string>
#include <string_view>

namespace vexel {

// The file's contents; empty when it cannot be read.
std::string readTextFile(std::string_view name);

// False when the file could not be written; the old file is then untouched.
bool replaceTextFile(std::string_view name, std::string_view contents);

}  // namespace vexel
