/*
 * One class passes the game's file calls on to the disk and notes each answer; the other gives the
 * noted answers back in a replay without touching the disk. The contents go into the recording
 * too, so a replay can supply what was read and compare what is written.
 */
#include "replay/recorded_files.h"

namespace vexel::replay {

namespace {

// A lock as the recorded run had it: nothing to hold on the disk.
class ServedLock final : public FileAccess::Lock {};

}  // namespace

bool RecordingFiles::exists(std::string_view name) {
    const bool exists = disk_.exists(name);
    recorder_.noteFile({FileOperation::exists, exists, false, std::string(name), ""});
    return exists;
}

TextFile RecordingFiles::read(std::string_view name, std::size_t limit) {
    TextFile file = disk_.read(name, limit);
    recorder_.noteFile({FileOperation::read, true, file.cut, std::string(name), file.contents});
    return file;
}

bool RecordingFiles::replace(std::string_view name, std::string_view contents) {
    const bool written = disk_.replace(name, contents);
    // Noted once the disk has answered, so a failed write is recorded as failed, with the contents
    // it was given.
    recorder_.noteFile({FileOperation::write, written, false, std::string(name), std::string(contents)});
    return written;
}

std::unique_ptr<FileAccess::Lock> RecordingFiles::lockFolder(std::string_view name) {
    std::unique_ptr<Lock> lock = disk_.lockFolder(name);
    recorder_.noteFile({FileOperation::lock, lock != nullptr, false, std::string(name), ""});
    return lock;
}

bool ServedFiles::exists(std::string_view name) { return recording_.servedFile(FileOperation::exists, name).ok; }

// The limit is ignored because the contents were noted as already cut to the recorded run's limit.
TextFile ServedFiles::read(std::string_view name, std::size_t /*limit*/) {
    const ReplayFileEvent& read = recording_.servedFile(FileOperation::read, name);
    return {read.contents, read.cut};
}

bool ServedFiles::replace(std::string_view name, std::string_view contents) {
    const ReplayFileEvent& write = recording_.servedFile(FileOperation::write, name);
    // Compared before the result is returned, so even a write that failed in the recording must
    // carry the same contents.
    if (write.contents != contents)
        throw ReplayDiverged{recording_.step(), "the game wrote " + std::string(name) + " otherwise than recorded"};
    return write.ok;
}

std::unique_ptr<FileAccess::Lock> ServedFiles::lockFolder(std::string_view name) {
    // A lock the recorded run did not get is refused again.
    if (!recording_.servedFile(FileOperation::lock, name).ok) return nullptr;
    return std::make_unique<ServedLock>();
}

}  // namespace vexel::replay
