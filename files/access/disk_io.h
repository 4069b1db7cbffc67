#pragma once
// What the game's disk access asks of the system it runs on (disk_io_posix.cpp,
// disk_io_windows.cpp), beneath DiskFiles, which keeps to the rules they share.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "files/access/file_access.h"

namespace vexel::disk {

// At most `limit` bytes of a regular file, opened without blocking; `cut` when it held
// more. Nothing from anything else.
TextFile readRegular(std::string_view name, std::size_t limit);
// The contents into a temporary of the target's name and `temporarySuffix`, made
// exclusively (never through a link), held while it is written, on the disk before it
// is renamed over the target when `sync`. False, with no temporary left, when the target
// is no regular file, is read-only or may not be written, or the write fails.
bool replaceWhole(std::string_view name, std::string_view contents, bool sync);
// The lock of the folder that holds `name`, held until the Lock is let go; a lock that
// cannot be had at all counts as held; nullptr when another program kept it for a second.
std::unique_ptr<FileAccess::Lock> lockFolderOf(const std::string& name);
// Removes `path` when it is a regular file, older than `seconds` and held by no writer.
bool removeIfStale(const std::string& path, long seconds);
// The player may write the file, or make files in the folder, at `path`.
bool mayWrite(const std::string& path);
// A temporary of the writer's pattern for `name` can be made in its folder (it is made
// and removed again).
bool folderTakes(const std::string& name);

}  // namespace vexel::disk
