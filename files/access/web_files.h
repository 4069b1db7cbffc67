#pragma once
// The game's files in a page: the folder in the page's memory, each file the game
// writes kept in the browser's IndexedDB as that one file. Several pages of the game may
// be open at once: a read takes the file from IndexedDB first, so what another page
// wrote is seen; a write is done once IndexedDB holds the whole file, and changes only
// that file; the folder's lock (the table's read, insert and write) spans the pages.

#include "files/access/disk_files.h"
#include "files/access/file_access.h"

namespace vexel {

class WebFiles final : public FileAccess {
public:
    bool exists(std::string_view name) override;
    TextFile read(std::string_view name, std::size_t limit) override;
    bool replace(std::string_view name, std::string_view contents) override;
    std::unique_ptr<Lock> lockFolder(std::string_view name) override;

private:
    DiskFiles folder_;  // the page's copy of the folder, as the runtime keeps it in memory
};

}  // namespace vexel
