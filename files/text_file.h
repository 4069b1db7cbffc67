#pragma once
// Small text files. Reading is bounded: at most a given number of bytes, and only from a
// regular file, opened without blocking, so a huge file, a pipe or a device costs no more
// than a small file. Writing goes through a new file of its own beside the target that
// is renamed over it, so no reader ever sees half a file.

#include <cstddef>
#include <string>
#include <string_view>

namespace vexel {

struct TextFile {
    std::string contents;  // empty when the file cannot be read or is no regular file
    bool cut = false;      // the file holds more than was read
};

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
    explicit FolderLock(std::string_view name);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

private:
    void lock(std::string_view name);
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace vexel
