/*
 * Asks whichever file access is in use at the call.
 */
#include "files/access/file_exists.h"

#include "files/access/file_access.h"

namespace vexel {

bool fileExists(std::string_view name) { return fileAccess().exists(name); }

}  // namespace vexel
