#include "files/file_exists.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/replay_journal.h"

namespace vexel {

namespace {

// A directory of that name is not a file, although the system would open it.
bool existsOnDisk(std::string_view name) {
    const std::filesystem::path path{std::string(name)};
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

}  // namespace

bool fileExists(std::string_view name) {
    using namespace platform;
    if (replayJournal.mode() == JournalMode::replaying) return replayJournal.servedFile(FileOperation::exists, name).ok;
    const bool exists = existsOnDisk(name);
    if (replayJournal.mode() == JournalMode::recording)
        replayJournal.noteFile({FileOperation::exists, std::string(name), exists, false, ""});
    return exists;
}

}  // namespace vexel
