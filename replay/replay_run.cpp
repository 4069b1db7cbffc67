/*
 * Runs the game under recording or from a recording, and handles the replay files around it.
 * recordRun puts a recording backend and file access between the game and the machine, then
 * encodes what the Recorder gathered. For a replay, readReplay loads and checks a file, playBackOn
 * runs the game against a ReplayServer holding its log, and checkReport turns the outcome into
 * text. The backend and file access are in use only while their scope objects live, so the order
 * in which these are declared matters.
 */
#include "replay/replay_run.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "files/access/disk_files.h"
#include "files/access/disk_io.h"
#include "files/access/utf8_path.h"
#include "files/game_files.h"
#include "files/picture_file.h"
#include "replay/recorded_files.h"
#include "replay/recording_backend.h"

namespace vexel::replay {

using namespace platform;

// Gives nothing when the picture file reads as empty or exceeds its limit. recordRun then records
// 0, while readReplayBytes refuses to go on.
std::optional<std::uint64_t> pictureDigest() {
    DiskFiles disk;
    const TextFile file = disk.read(pictureFileName, pictureFileLimit);
    if (file.contents.empty() || file.cut) return std::nullopt;
    return digestOf(file.contents);
}

// Returns the reason in words, or an empty string if nothing stands in the way. It looks at the
// folder before the file, so the first obstacle found is the one reported.
std::string cannotRecordTo(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path path = pathOf(file);
    // A bare file name has no parent path; its folder is the current one.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error)) return "no folder " + utf8Of(folder) + " to write " + file + " in";
    if (!disk::mayWrite(utf8Of(folder))) return "the folder of " + file + " is not writable";
    if (fs::equivalent(folder, fs::current_path(), error) && isGameFile(utf8Of(path.filename())))
        return file + " is one of the game's own files";
    // symlink_status does not follow a link, so a link is refused as no regular file even if it
    // points to one.
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return file + " is no regular file";
        if (!disk::mayWrite(file)) return file + " is not writable";
        DiskFiles disk;
        // The magic's length is enough to tell a replay. An empty file may be overwritten, and so
        // may an older replay.
        const TextFile old = disk.read(file, sizeof replayMagic - 1);
        if (!old.contents.empty() && old.contents != std::string_view(replayMagic)) return file + " exists and is no replay";
    }
    if (!disk::folderTakes(file)) return "the folder of " + file + " cannot take that name";
    return "";
}

namespace {

// Points `soFar` at a run for as long as it goes on.
template <typename Followed>
class Following {
public:
    template <typename What>
    Following(Followed* soFar, What what) : soFar_(soFar) {
        if (soFar_ != nullptr) soFar_->follow(std::move(what));
    }
    // Following nothing again matters because what was handed over refers to locals of the run,
    // which are about to go. A null `soFar` makes both ends do nothing.
    ~Following() {
        if (soFar_ != nullptr) soFar_->follow({});
    }
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;

private:
    Followed* soFar_;
};

}  // namespace

RecordedRun recordRun(Backend& machine, FileAccess& folder, const Game& game,
                      const std::function<void(const std::string&)>& keep, RunSoFar* soFar) {
    // Without a picture file the run shows the start-up's report of missing files.
    Recorder recorder(pictureDigest().value_or(0));
    auto keepSoFar = [&] { keep(recorder.soFar(game.figures())); };
    // Without `keep` the backend gets an empty function, which it tests for, instead of a wrapper
    // that would call an empty one.
    RecordingBackend recording(machine, recorder, keep ? std::function<void()>(keepSoFar) : std::function<void()>());
    RecordingFiles files(folder, recorder);
    RecordedRun run;
    {
        BackendScope backend(recording);
        FileAccessScope access(files);
        // Declared last, so it is undone first: `soFar` lets go of the run before the file access
        // and the backend are taken out of use.
        const Following<RunSoFar> following(soFar, [&] { return recording.soFar(game.figures()); });
        run.code = runProgram(game.program);
    }
    // The exit digest is taken here, after the program has returned, from the screen as it was
    // left.
    run.replay = encodeReplay(recorder.finish(game.figures()));
    return run;
}

bool keepRecording(const std::string& replay, const std::string& file) {
    DiskFiles disk;
    if (disk.replace(file, replay)) return true;
    std::fprintf(stderr, "vexel: the replay could not be written to %s\n", file.c_str());
    return false;
}

bool keepRecordingSoFar(const std::string& bytes, const std::string& file) {
    DiskFiles disk;
    return disk.replaceSoon(file, bytes);
}

ReplayReading readReplay(const std::string& path, const std::string& shownAs) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    try {
        DiskFiles disk;
        const TextFile file = disk.read(path, replayFileLimit);
        // Empty contents that were not cut count as unreadable, so a missing file and an empty one
        // get the same message.
        if (file.contents.empty() && !file.cut) return {false, "cannot read " + name, {}};
        if (file.cut) return {false, name + " is too large to be a replay", {}};
        return readReplayBytes(file.contents, pictureDigest(), name);
    } catch (const std::bad_alloc&) {
        return {false, "not enough memory to read " + name, {}};
    }
}

ReplayReading readReplayBytes(std::string_view bytes, std::optional<std::uint64_t> picture, const std::string& name) {
    try {
        ReplayReading reading = decodeReplay(bytes);
        // The file's own faults are reported before the picture is considered, so a damaged replay
        // is called damaged even where the picture file is missing.
        if (!reading.ok) {
            reading.error = name + ": " + reading.error;
            return reading;
        }
        if (!picture) return {false, "the picture file " + std::string(pictureFileName) + " is missing here", {}};
        if (reading.log.pictureDigest != *picture)
            return {false, name + " was recorded with another picture file (" + pictureFileName + ")", {}};
        return reading;
    } catch (const std::bad_alloc&) {
        return {false, "not enough memory to read " + name, {}};
    }
}

namespace {

// Plays `game` back on `backend`, whose recording is `recording`, with the file access
// that serves it already in use; the program's end or a divergence ends it.
ReplayOutcome playBack(ReplayServer& recording, ReplayingBackend& backend, const Game& game) {
    std::optional<ReplayDiverged> divergence;
    {
        BackendScope scope(backend);
        // The game as always, but a replay that comes out differently ends it here.
        runProgram([&] {
            // Caught inside the program given to runProgram, so the divergence ends the game here
            // and is kept for the verdict.
            try {
                game.program();
            } catch (const ReplayDiverged& diverged) {
                divergence = diverged;
            }
        });
    }
    ReplayOutcome outcome;
    outcome.endedByPlayer = backend.endedByPlayer();
    outcome.millisAfterBlocks = backend.millisAfterBlocks();
    // At its end, or where its recording was cut, the run is as recorded there.
    try {
        // The exit is compared with the recorded one only if the run got there by itself. After a
        // divergence, or when the player ended it early, the screen is not the one recorded.
        if (!divergence && !outcome.endedByPlayer) {
            const GameFigures figures = game.figures();
            recording.checkGameEnd(figures.score, figures.lines, figures.level);
        }
    } catch (const ReplayDiverged& diverged) {
        divergence = diverged;
    }
    outcome.cut = backend.reachedCut() && !divergence;
    // The first divergence decides the verdict. Without one, recorded entries that were never used
    // also count as a different run, unless the player ended it. An empty verdict means that no
    // difference was found.
    if (divergence)
        outcome.verdict = "diverged at pass " + std::to_string(divergence->step) + ": " + divergence->what;
    else if (!outcome.endedByPlayer && !recording.leftOver().empty())
        outcome.verdict = "diverged at pass " + std::to_string(recording.step()) + ": the run ended before its " +
                          recording.leftOver() + " were used";
    outcome.gameEndsPassed = recording.gameEndsPassed();
    return outcome;
}

}  // namespace

ReplayOutcome playBackOn(Backend& machine, ReplayLog log, unsigned speed, const Game& game, PlayedSoFar* soFar) {
    // The server is declared first because the backend, the file access and the follower below all
    // refer to it; it is destroyed after them.
    ReplayServer recording(std::move(log));
    ReplayingBackend replaying(machine, recording, speed);
    ServedFiles files(recording);
    FileAccessScope access(files);
    const Following<PlayedSoFar> following(soFar, &recording);
    return playBack(recording, replaying, game);
}

ReplaySummary summaryOf(const ReplayLog& log) { return {log.checkpoints, log.steps, coveredMillis(log)}; }

std::string checkReport(const ReplaySummary& recorded, const ReplayOutcome& outcome) {
    // The last checkpoint is the exit and no game. A decoded log has at least that one, so this
    // does not go below zero.
    const std::size_t games = recorded.gameEnds.size() - 1;
    // With three recorded games and a divergence after the first, one game is listed and the
    // verdict follows. With an empty verdict all three are listed.
    const std::size_t passed = outcome.verdict.empty() ? games : std::min(games, outcome.gameEndsPassed);
    std::string report;
    for (std::size_t game = 0; game < passed; ++game) {
        const ReplayCheckpoint& end = recorded.gameEnds[game];
        report += "game " + std::to_string(game + 1) + ": score " + std::to_string(end.score) + ", lines " +
                  std::to_string(end.lines) + ", level " + std::to_string(end.level) + "\n";
    }
    if (!outcome.verdict.empty()) return report + outcome.verdict + "\n";
    report += "identical: " + std::to_string(games) + (games == 1 ? " game, " : " games, ") +
              std::to_string(recorded.steps) + " passes\n";
    // The whole blocks give the recorded time up to the last full 1024 steps, and the replay adds
    // what came after: 61000 and 1500 milliseconds are shown as 62 s.
    if (outcome.cut)
        report += "the recording ends there, cut about " +
                  std::to_string((recorded.coveredMillis + outcome.millisAfterBlocks) / 1000) +
                  " s into the run (the run had not ended when it was kept)\n";
    return report;
}

}  // namespace vexel::replay
