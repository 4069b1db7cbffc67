/*
 * One process-wide pointer decides where each call goes: to the installed file access or, while it
 * is null, to a DiskFiles made on first use.
 */
#include "files/access/file_access.h"

#include "files/access/disk_files.h"

namespace vexel {

namespace {
// Not owned: whoever installs one keeps it alive until it is replaced.
constinit FileAccess* installed = nullptr;
}

FileAccess& fileAccess() {
    if (installed != nullptr) return *installed;
    static DiskFiles disk;
    return disk;
}

void useFileAccess(FileAccess* files) { installed = files; }

bool fileExists(std::string_view name) { return fileAccess().exists(name); }

TextFile readTextFile(std::string_view name, std::size_t limit) { return fileAccess().read(name, limit); }

bool replaceTextFile(std::string_view name, std::string_view contents) { return fileAccess().replace(name, contents); }

}  // namespace vexel
