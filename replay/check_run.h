#pragma once
// Checking a run is one call: the replay's bytes in, the verdict out, played back on a
// headless machine of the check's own. It leaves nothing behind, so that runs can be
// checked one after another in one process, or side by side in many.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "replay/replay_file.h"
#include "replay/replay_run.h"

namespace vexel::replay {

// GameFigures (replay_log.h): the score, lines and level the game shows.

struct RunCheck {
    bool readable = false;   // false: the bytes are no replay this program can play; `report` says why
    bool identical = false;  // played back as recorded, to its end or to where it was cut
    std::string report;      // exactly what `vexel --check` prints on standard output (or the refusal line)
    ReplayLog log;           // the decoded run (seed, times, checkpoints, files), empty when unreadable
    ReplaySummary recorded;
    ReplayOutcome outcome;
};

// Plays the replay in `bytes` back on a headless machine of its own and gives the verdict;
// `pictureDigest` is the digest of the picture file the run must have been recorded with.
// Leaves no state behind: it can run again and again in one process, or in many processes.
// `progress` is handed the steps played back so far, now and then while the check goes on.
RunCheck checkRun(std::string_view bytes, std::uint64_t pictureDigest, const std::function<void()>& program,
                  const std::function<GameFigures()>& figures, const std::function<void(std::uint64_t)>& progress = {});

// The same check of a replay already read (readReplay, readReplayBytes): a reading that
// failed gives its refusal, "vexel: cannot replay: " and the reason, as the report.
RunCheck checkReading(ReplayReading reading, const Game& game, const std::function<void(std::uint64_t)>& progress = {});

}  // namespace vexel::replay
