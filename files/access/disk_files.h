#pragma once
// The game's files on the real disk. Reading is bounded: at most a given number of
// bytes, and only from a regular file, opened without blocking, so a huge file, a pipe or
// a device costs no more than a small file. Writing goes through a new file of its own
// beside the target that is renamed over it, so no reader ever sees half a file: the
// temporary's name is the target's and a mark no player would give a file of their own
// (a backup such as vexel.his.backup is theirs), made exclusively, never through a link. An existing file its owner made read-only, or one the player may not write, is
// left as it is and counts as a failed write; a replaced file keeps the old file's
// permissions. The folder's lock is advisory; a folder that cannot be locked at all (a
// file system without locks) counts as locked, and its writes stay whole all the same.

#include <cstddef>
#include <string>
#include <vector>

#include "files/access/file_access.h"

namespace vexel {

// The writer's temporary: the target's name and this, its last six characters (the X's)
// made unique letters and digits by the system. Only names of exactly this pattern are
// ever removed as a killed writer's leftovers, so a player's own copies of a file stay.
inline constexpr char temporarySuffix[] = ".vexel-writing-XXXXXX";
inline constexpr std::size_t temporaryUniqueLength = 6;

class DiskFiles final : public FileAccess {
public:
    bool exists(std::string_view name) override;
    TextFile read(std::string_view name, std::size_t limit) override;
    bool replace(std::string_view name, std::string_view contents) override;
    // As `replace`, whole and never through a link, but not waited onto the disk: for a
    // file kept again every few seconds, which a killed program must not lose but a
    // machine's crash may.
    bool replaceSoon(std::string_view name, std::string_view contents);
    std::unique_ptr<Lock> lockFolder(std::string_view name) override;
};

// The temporaries a writer killed in its write left in `folder` for good: of the
// writer's pattern for one of `targets`, regular files, older than a few seconds and
// held by no running writer (each holds its temporary locked while it writes). Removed;
// gives how many.
int removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& targets);

}  // namespace vexel
