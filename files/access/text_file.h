#pragma once
// The game's small text files, through the file access in use (files/file_access.h):
// bounded reads, writes that are whole or not at all, and the folder's lock.

#include <cstddef>
#include <memory>
#include <string_view>

#include "files/access/file_access.h"

namespace vexel {

// At most `limit` bytes from the start of the file.
TextFile readTextFile(std::string_view name, std::size_t limit);

// False when the file could not be written; the old file is then untouched. An existing
// file its owner made read-only, or one the player may not write, is left as it is and
// counts as a failed write; a replaced file keeps the old file's permissions.
bool replaceTextFile(std::string_view name, std::string_view contents);

// An advisory lock on the folder of `name`, held while the object lives, for a read,
// change and write of a file that another copy of the game may do at the same time.
// held() is false only when another copy kept it for longer than a second; a folder
// that cannot be locked at all (a file system without locks) counts as held, and its
// writes stay whole all the same.
class FolderLock {
public:
    explicit FolderLock(std::string_view name) : lock_(fileAccess().lockFolder(name)) {}
    bool held() const { return lock_ != nullptr; }

private:
    std::unique_ptr<FileAccess::Lock> lock_;
};

}  // namespace vexel
