#include "replay/replay_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/disk_files.h"
#include "files/picture_file.h"

namespace vexel::replay {

using namespace platform;

namespace {

std::optional<ReplayDiverged> divergence;

// The game as always, but a replay that comes out differently ends it here.
void replayedProgram() {
    try {
        mainProgram();
    } catch (const ReplayDiverged& diverged) {
        divergence = diverged;
    }
}

}  // namespace

std::uint64_t pictureDigest() {
    std::ifstream file(pictureFileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return digestOf(bytes);
}

std::string cannotRecordTo(const std::string& file) {
    const std::filesystem::path path(file);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "no folder " + folder.string() + " to write " + file + " in";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder of " + file + " is not writable";
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) && ::access(file.c_str(), W_OK) != 0)
        return file + " is not writable";
    return "";
}

bool keepRecording(const ReplayLog& log, const std::string& file) {
    DiskFiles disk;
    if (disk.replace(file, encodeReplay(log))) return true;
    std::fprintf(stderr, "vexel: the replay could not be written to %s\n", file.c_str());
    return false;
}

ReplayReading readReplay(const std::string& name) {
    DiskFiles disk;
    const TextFile file = disk.read(name, replayFileLimit);
    if (file.contents.empty() && !file.cut) return {false, "cannot read " + name, {}};
    if (file.cut) return {false, name + " is too large to be a replay", {}};
    ReplayReading reading = decodeReplay(file.contents);
    if (!reading.ok) reading.error = name + ": " + reading.error;
    else if (reading.log.pictureDigest != pictureDigest())
        return {false, name + " was recorded with another picture file (" + pictureFileName + ")", {}};
    return reading;
}

ReplayOutcome playBack(ReplayServer& recording, ReplayingBackend& backend) {
    divergence.reset();
    {
        BackendScope scope(backend);
        runProgram(&replayedProgram);
    }
    ReplayOutcome outcome;
    outcome.endedByPlayer = backend.endedByPlayer();
    try {
        if (!divergence && !outcome.endedByPlayer) recording.checkGameEnd(score, lines, level);
    } catch (const ReplayDiverged& diverged) {
        divergence = diverged;
    }
    if (divergence)
        outcome.verdict = "diverged at pass " + std::to_string(divergence->step) + ": " + divergence->what;
    else if (!outcome.endedByPlayer && !recording.leftOver().empty())
        outcome.verdict = "diverged at pass " + std::to_string(recording.step()) + ": the run ended before its " +
                          recording.leftOver() + " were used";
    outcome.gameEndsPassed = recording.gameEndsPassed();
    return outcome;
}

}  // namespace vexel::replay
