#pragma once
// How the game reaches its files: whether one exists, reading a small text file, writing
// one whole, and a lock for a read, change and write. The real disk serves a game; a
// recorded run is served by a file access that notes what the disk said, a replayed run
// by one that serves what the recording holds. The front door chooses it once; the game
// never asks which one it has.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vexel {

struct TextFile {
    std::string contents;  // empty when the file cannot be read or is no regular file
    bool cut = false;      // the file holds more than was read
};

class FileAccess {
public:
    // Held while it lives; given up when it is destroyed.
    class Lock {
    public:
        virtual ~Lock() = default;
    };

    virtual ~FileAccess() = default;
    // True when a regular file of that name exists and can be opened for reading.
    virtual bool exists(std::string_view name) = 0;
    // At most `limit` bytes from the start of the file.
    virtual TextFile read(std::string_view name, std::size_t limit) = 0;
    // The file replaced whole, or false and the old file untouched.
    virtual bool replace(std::string_view name, std::string_view contents) = 0;
    // A lock on the folder of `name`; nullptr when another copy of the game kept it for
    // longer than a second.
    virtual std::unique_ptr<Lock> lockFolder(std::string_view name) = 0;
};

// The file access in use: the one installed, or the real disk.
FileAccess& fileAccess();
void useFileAccess(FileAccess* files);  // nullptr: the real disk again

// Installs a file access for the lifetime of a scope.
class FileAccessScope {
public:
    explicit FileAccessScope(FileAccess& files) { useFileAccess(&files); }
    ~FileAccessScope() { useFileAccess(nullptr); }
    FileAccessScope(const FileAccessScope&) = delete;
    FileAccessScope& operator=(const FileAccessScope&) = delete;
};

// The game's own calls, each through the file access in use.

// True when a file of that name exists in the current directory and can be opened for
// reading.
bool fileExists(std::string_view name);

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
