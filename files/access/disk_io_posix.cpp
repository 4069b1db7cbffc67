// The disk as POSIX systems give it: a temporary made by mkostemp and held with flock
// while it is written, rename over the old file, and flock on the folder for its lock.
#include "files/access/disk_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "files/access/disk_files.h"

namespace vexel::disk {

namespace {

std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The permissions the new file takes: the old file's, or those of a new file. An
// existing file that is no regular file, that its owner made read-only or that this
// player may not write is not replaced.
bool permissionsFor(const std::string& target, mode_t& mode) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return false;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0644 & ~mask;
        return true;
    }
    if (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    mode = old.st_mode & 07777;
    return true;
}

// The new contents are on the disk, in full, before they take the old file's name. The
// file is made under a name no other file has (created exclusively, so never through a
// link that someone put there).
bool writeTemporary(const std::string& target, std::string_view contents, mode_t mode, bool sync, std::string& temporary) {
    temporary = target + temporarySuffix;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        temporary.clear();
        return false;
    }
    // Held while it is written, so that a copy of the game starting meanwhile never
    // takes it for one a killed writer left.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) && (!sync || ::fsync(fd) == 0);
    return ::close(fd) == 0 && written;
}

// The lock is the folder's open descriptor; closing it lets go.
class FolderLockHeld final : public FileAccess::Lock {
public:
    explicit FolderLockHeld(int fd) : fd_(fd) {}
    ~FolderLockHeld() override {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLockHeld(const FolderLockHeld&) = delete;
    FolderLockHeld& operator=(const FolderLockHeld&) = delete;

private:
    int fd_;
};

}  // namespace

TextFile readRegular(std::string_view name, std::size_t limit) {
    TextFile file;
    const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return file;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string& contents = file.contents;
        // Room for the file as large as it is now, up to the limit, and one byte more,
        // which tells a file that is longer (or grew meanwhile: then read on in larger
        // parts), so a small file costs no more than its size.
        const std::size_t size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
        contents.resize(std::min(size, limit) + 1);
        std::size_t got = 0;
        while (got <= limit) {
            if (got == contents.size()) contents.resize(std::min(2 * got, limit + 1));
            const ssize_t part = ::read(fd, contents.data() + got, contents.size() - got);
            if (part < 0 && errno == EINTR) continue;
            if (part <= 0) break;
            got += static_cast<std::size_t>(part);
        }
        file.cut = got > limit;
        contents.resize(std::min(got, limit));
    }
    ::close(fd);
    return file;
}

bool replaceWhole(std::string_view name, std::string_view contents, bool sync) {
    const std::string target(name);
    mode_t mode = 0;
    if (!permissionsFor(target, mode)) return false;
    std::string temporary;
    if (!writeTemporary(target, contents, mode, sync, temporary) || std::rename(temporary.c_str(), target.c_str()) != 0) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<FileAccess::Lock> lockFolderOf(const std::string& name) {
    const int fd = ::open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::make_unique<FolderLockHeld>(-1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return std::make_unique<FolderLockHeld>(fd);
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool removeIfStale(const std::string& path, long seconds) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime + seconds < std::time(nullptr) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return stale;
}

// A folder needs searching as well as writing for a file to be made in it.
bool mayWrite(const std::string& path) {
    struct stat info {};
    const int search = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? X_OK : 0;
    return ::access(path.c_str(), W_OK | search) == 0;
}

bool folderTakes(const std::string& name) {
    std::string temporary = name + temporarySuffix;
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(temporary.c_str());
    return true;
}

}  // namespace vexel::disk
