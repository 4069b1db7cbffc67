/*
 * Runs the game through a ReplayBackend laid over a window or a headless machine, while the shared
 * replayJournal records the run or feeds a recorded one back. Recording starts the journal with
 * the picture digest, adds a final checkpoint and the step count after the game, and only then
 * writes the file. Playback reads and validates the file first; replayOn then runs the game and
 * turns a thrown ReplayDiverged, or recorded material left unused, into a verdict text. An empty
 * verdict means that the run matched or that the player ended it.
 */
#include "engine/replay_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/picture_file.h"
#include "files/replay_file.h"
#include "files/text_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay_backend.h"
#include "platform/replay_journal.h"

namespace vexel {

using namespace platform;

namespace {

std::optional<ReplayDiverged> divergence;

// The game as always, but a replay that comes out differently ends it here.
void replayedProgram() {
    // Caught inside the function handed to runProgram, so the exception never has to cross it;
    // replayOn picks the result up from divergence.
    try {
        mainProgram();
    } catch (const ReplayDiverged& diverged) {
        divergence = diverged;
    }
}

// The picture file is not carried in the replay; the one here must be the one recorded.
std::uint64_t pictureDigest() {
    std::ifstream file(pictureFileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return digestOf(bytes);
}

// The replay file, or why it cannot be played.
ReplayReading readReplay(const std::string& name) {
    const TextFile file = readTextFile(name, replayFileLimit);
    // An empty file that was not cut counts as unreadable too.
    if (file.contents.empty() && !file.cut) return {false, "cannot read " + name, {}};
    if (file.cut) return {false, name + " is too large to be a replay", {}};
    ReplayReading reading = decodeReplay(file.contents);
    if (!reading.ok) reading.error = name + ": " + reading.error;
    else if (reading.log.pictureDigest != pictureDigest())
        return {false, name + " was recorded with another picture file (" + pictureFileName + ")", {}};
    return reading;
}

// Runs the replayed game on `machine`; "" when it came out as recorded, else why not.
std::string replayOn(Backend& machine, ReplayLog log, unsigned speed, bool& endedByPlayer) {
    replayJournal.replay(std::move(log));
    // This variable outlives a replay, so an earlier run's divergence would otherwise become this
    // one's verdict.
    divergence.reset();
    ReplayBackend replaying(machine, speed);
    {
        BackendScope scope(replaying);
        runProgram(&replayedProgram);
    }
    endedByPlayer = replaying.endedByPlayer();
    std::string verdict;
    try {
        // Compares the end state with the checkpoint recordInWindow adds after its run. This
        // happens outside replayedProgram, so a mismatch needs its own catch. A run the player
        // ended stops midway and is not compared.
        if (!divergence && !endedByPlayer) replayJournal.checkpoint(score, lines, level);
    } catch (const ReplayDiverged& diverged) {
        divergence = diverged;
    }
    if (divergence)
        verdict = "diverged at pass " + std::to_string(divergence->step) + ": " + divergence->what;
    else if (!endedByPlayer && !replayJournal.leftOver().empty())
        verdict = "diverged at pass " + std::to_string(replayJournal.step()) + ": the run ended before its " +
                  replayJournal.leftOver() + " were used";
    replayJournal.stop();
    return verdict;
}

}  // namespace

std::string cannotRecordTo(const std::string& file) {
    const std::filesystem::path path(file);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "no folder " + folder.string() + " to write " + file + " in";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder of " + file + " is not writable";
    // symlink_status does not follow a link, so a dangling one counts as existing; access does
    // follow it, fails, and the name is refused.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) && ::access(file.c_str(), W_OK) != 0)
        return file + " is not writable";
    return "";
}

int recordInWindow(Backend& window, const std::string& file) {
    replayJournal.record(pictureDigest());
    ReplayBackend recording(window);
    int code = 0;
    {
        BackendScope scope(recording);
        code = runProgram(&mainProgram);
    }
    // Must come before stop, and has its counterpart in replayOn: without it the replay's last
    // comparison would have nothing to match.
    replayJournal.checkpoint(score, lines, level);
    replayJournal.log().steps = replayJournal.step();
    replayJournal.stop();
    if (!replaceTextFile(file, encodeReplay(replayJournal.log()))) {
        std::fprintf(stderr, "vexel: the replay could not be written to %s\n", file.c_str());
        return 1;
    }
    return code;
}

int replayInWindow(Backend& window, const std::string& file, unsigned speed) {
    ReplayReading reading = readReplay(file);
    if (!reading.ok) {
        std::fprintf(stderr, "vexel: %s\n", reading.error.c_str());
        return 2;
    }
    bool endedByPlayer = false;
    const std::string verdict = replayOn(window, std::move(reading.log), speed, endedByPlayer);
    if (verdict.empty()) return 0;
    std::fprintf(stderr, "vexel: the replay %s\n", verdict.c_str());
    return 1;
}

int checkReplay(const std::string& file) {
    ReplayReading reading = readReplay(file);
    if (!reading.ok) {
        std::printf("cannot check: %s\n", reading.error.c_str());
        return 2;
    }
    // Copied because the log is moved into replayOn, while its checkpoints and steps are still
    // needed for printing.
    const ReplayLog recorded = reading.log;
    HeadlessBackend machine;
    bool endedByPlayer = false;
    const std::string verdict = replayOn(machine, std::move(reading.log), 1, endedByPlayer);
    // The last checkpoint is the end of the run, not a game: 3 checkpoints mean 2 games.
    const std::size_t games = recorded.checkpoints.size() - 1;
    // The final checkpoint may have passed as well when the verdict is only about leftovers, so 3
    // passed of 2 games still prints 2.
    const std::size_t passed = verdict.empty() ? games : std::min(games, replayJournal.checkpointsPassed());
    for (std::size_t game = 0; game < passed; ++game) {
        const ReplayCheckpoint& end = recorded.checkpoints[game];
        std::printf("game %zu: score %u, lines %u, level %u\n", game + 1, unsigned{end.score}, unsigned{end.lines},
                    unsigned{end.level});
    }
    if (!verdict.empty()) {
        std::printf("%s\n", verdict.c_str());
        return 1;
    }
    std::printf("identical: %zu game%s, %llu passes\n", games, games == 1 ? "" : "s",
                static_cast<unsigned long long>(recorded.steps));
    return 0;
}

}  // namespace vexel
