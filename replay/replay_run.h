#pragma once
// The run of a replay: reading a replay file and playing it back on a replaying backend
// to its verdict, and keeping a recorded run in its file. The front door chooses the
// machine each of them runs on and hands in the game to run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/access/file_access.h"
#include "platform/backend/backend.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replay_server.h"
#include "replay/replaying_backend.h"

namespace vexel::replay {

// The game a run records or plays back: its program, and what it shows of itself as it
// stands (read at each game end a recording notes, and where a recording is cut).
struct Game {
    std::function<void()> program;
    std::function<GameFigures()> figures;
};

// The digest of the picture file here, read as the game reads its files (a regular file,
// at most `pictureFileLimit` bytes); none when there is no such file. The picture file
// is not carried in a replay: the one here must be the one recorded.
inline constexpr std::size_t pictureFileLimit = 1u << 20;
std::optional<std::uint64_t> pictureDigest();

// Why a replay could not be written to `file`, or "" when it can: asked before the run
// starts. Refused: a folder that is missing or not writable, a name the folder cannot
// take, one of the game's own files in the game folder, and an existing file that is
// no regular file or no replay.
std::string cannotRecordTo(const std::string& file);
// The run so far of a recording under way, for one who asks while the game goes on (the
// page's download, say): the caller owns it and hands it to recordRun.
class RunSoFar {
public:
    // The run so far as a replay file, asked for by the machine while it sleeps or waits
    // for a key (never between two of its calls, while the game goes on); "" while no run
    // that was handed this goes on.
    std::string bytes() const { return take_ ? take_() : std::string(); }
    // For recordRun: what bytes() gives from now on (nothing, for an empty one).
    void follow(std::function<std::string()> take) { take_ = std::move(take); }

private:
    std::function<std::string()> take_;
};

// Plays `game` on `machine` with `folder`'s files and records the run; `keep` is handed
// the run so far every few seconds of it, and `soFar` gives it to whoever asks while the
// run goes on. The program's exit code and the whole run as a replay file.
struct RecordedRun {
    int code = 0;
    std::string replay;
};
RecordedRun recordRun(platform::Backend& machine, FileAccess& folder, const Game& game,
                      const std::function<void(const std::string&)>& keep = {}, RunSoFar* soFar = nullptr);

// Writes the recorded run; false, after one line on standard error, when it cannot.
bool keepRecording(const std::string& replay, const std::string& file);
// Keeps the run so far (Recorder::soFar) in its file while the run goes on; not waited
// onto the disk, since a later keep or the run's end writes it again. False when it
// cannot be written.
bool keepRecordingSoFar(const std::string& bytes, const std::string& file);

// The replay file, or why it cannot be played (the file called `shownAs` when that is
// given, as the page does with the files it is handed).
ReplayReading readReplay(const std::string& path, const std::string& shownAs = "");
// The replay in `bytes`, called `name` in the reasons, recorded with the picture file of
// `picture` (none: the picture file is missing here), or why it cannot be played.
ReplayReading readReplayBytes(std::string_view bytes, std::optional<std::uint64_t> picture, const std::string& name);

struct ReplayOutcome {
    std::string verdict;  // "" when the run came out as recorded, else where and why not
    bool endedByPlayer = false;
    bool cut = false;  // the recording was cut (the run was killed); identical up to there
    // For a cut recording: the time the replay took from the last of the recording's
    // timed blocks of steps to the cut, which the recording's own times do not cover.
    std::uint64_t millisAfterBlocks = 0;
    std::size_t gameEndsPassed = 0;
};
// How far a playback under way has come, for one who asks while it goes on (the check's
// progress): the caller owns it and hands it to playBackOn.
class PlayedSoFar {
public:
    // The steps of the recording played back so far; 0 while no playback that was handed
    // this goes on.
    std::uint64_t steps() const { return recording_ != nullptr ? recording_->step() : 0; }
    // For playBackOn: the recording being played back, or nullptr.
    void follow(const ReplayServer* recording) { recording_ = recording; }

private:
    const ReplayServer* recording_ = nullptr;
};

// Plays the replay back with `game` on `machine` at `speed`, served by its recording
// alone; the program's end or a divergence ends it.
ReplayOutcome playBackOn(platform::Backend& machine, ReplayLog log, unsigned speed, const Game& game,
                         PlayedSoFar* soFar = nullptr);

// What the verdict on a recording tells of it, kept apart from the recording, which its
// playback uses up.
struct ReplaySummary {
    std::vector<ReplayCheckpoint> gameEnds;  // each game end, then the exit
    std::uint64_t steps = 0;
    std::uint64_t coveredMillis = 0;
};
ReplaySummary summaryOf(const ReplayLog& log);

// The verdict on a played-back recording, a line each: every game that came out as
// recorded with its score, lines and level, then "identical: ..." (and, for a recording
// of a run that had not ended, how far into the run it was cut) or where and why it
// diverged.
std::string checkReport(const ReplaySummary& recorded, const ReplayOutcome& outcome);

}  // namespace vexel::replay
