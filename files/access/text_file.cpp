/*
 * Passes reads and writes to the file access in use at the call, keeping nothing.
 */
#include "files/access/text_file.h"

namespace vexel {

TextFile readTextFile(std::string_view name, std::size_t limit) { return fileAccess().read(name, limit); }

bool replaceTextFile(std::string_view name, std::string_view contents) { return fileAccess().replace(name, contents); }

}  // namespace vexel
