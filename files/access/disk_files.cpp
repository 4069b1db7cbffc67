/*
 * Hands reads, writes and the folder lock to the system's disk functions, deciding here only
 * whether a file exists and which leftovers may go. A sweep lists one folder and picks names by
 * pattern alone; disk::removeIfStale then checks kind, age and the writer's lock before deleting.
 * Nothing is kept between calls.
 */
#include "files/access/disk_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/access/disk_io.h"
#include "files/access/utf8_path.h"

namespace vexel {

// A directory of that name is not a file, although the system would open it.
bool DiskFiles::exists(std::string_view name) {
    const std::filesystem::path path = pathOf(name);
    std::error_code error;
    // With `error` passed, a missing or unreachable path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

TextFile DiskFiles::read(std::string_view name, std::size_t limit) { return disk::readRegular(name, limit); }

bool DiskFiles::replace(std::string_view name, std::string_view contents) { return disk::replaceWhole(name, contents, true); }

bool DiskFiles::replaceSoon(std::string_view name, std::string_view contents) {
    return disk::replaceWhole(name, contents, false);
}

std::unique_ptr<FileAccess::Lock> DiskFiles::lockFolder(std::string_view name) {
    return disk::lockFolderOf(std::string(name));
}

namespace {

constexpr long staleSeconds = 10;

bool temporaryOf(const std::string& name, const std::vector<std::string>& targets) {
    const std::string_view suffix = temporarySuffix;
    // The mark is the suffix without its X's, 15 characters. For vexel.his (9) only names of 9 +
    // 15 + 6 = 30 characters pass, such as vexel.his.vexel-writing-a1B2c3.
    const std::string_view mark = suffix.substr(0, suffix.size() - temporaryUniqueLength);
    for (const std::string& target : targets) {
        if (name.size() != target.size() + suffix.size() || name.compare(0, target.size(), target) != 0 ||
            name.compare(target.size(), mark.size(), mark) != 0)
            continue;
        // The cast matters: where char is signed, UTF-8 bytes beyond ASCII are negative, which
        // isalnum does not take.
        return std::all_of(name.end() - static_cast<long>(temporaryUniqueLength), name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    }
    return false;
}

}  // namespace

int removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& targets) {
    int removed = 0;
    std::error_code error;
    // A folder that cannot be opened gives the end iterator, so the count stays 0.
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder), error)) {
        const std::string name = utf8Of(entry.path().filename());
        if (temporaryOf(name, targets) && disk::removeIfStale(utf8Of(entry.path()), staleSeconds)) ++removed;
    }
    return removed;
}

}  // namespace vexel
