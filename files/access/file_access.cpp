#include "files/access/file_access.h"

#include "files/access/disk_files.h"

namespace vexel {

namespace {
constinit FileAccess* installed = nullptr;
}

FileAccess& fileAccess() {
    if (installed != nullptr) return *installed;
    static DiskFiles disk;
    return disk;
}

void useFileAccess(FileAccess* files) { installed = files; }

}  // namespace vexel
