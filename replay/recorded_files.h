#pragma once
// The file access of a recorded run, and of a replayed one. Recording, every exists,
// read, write and lock goes to the disk and is noted with what the disk said (written
// contents too). Replaying, all of it is served from the recording: nothing touches the
// disk, and a write is compared with what the recorded run wrote.

#include "files/access/file_access.h"
#include "replay/recorder.h"
#include "replay/replay_server.h"

namespace vexel::replay {

class RecordingFiles final : public FileAccess {
public:
    RecordingFiles(FileAccess& disk, Recorder& recorder) : disk_(disk), recorder_(recorder) {}
    bool exists(std::string_view name) override;
    TextFile read(std::string_view name, std::size_t limit) override;
    bool replace(std::string_view name, std::string_view contents) override;
    std::unique_ptr<Lock> lockFolder(std::string_view name) override;

private:
    FileAccess& disk_;
    Recorder& recorder_;
};

class ServedFiles final : public FileAccess {
public:
    explicit ServedFiles(ReplayServer& recording) : recording_(recording) {}
    bool exists(std::string_view name) override;
    TextFile read(std::string_view name, std::size_t limit) override;
    bool replace(std::string_view name, std::string_view contents) override;
    std::unique_ptr<Lock> lockFolder(std::string_view name) override;

private:
    ReplayServer& recording_;
};

}  // namespace vexel::replay
