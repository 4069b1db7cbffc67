#pragma once
// The run of a replay: reading a replay file and playing it back on a replaying backend
// to its verdict, and keeping a recorded run in its file. The front door chooses the
// machine each of them runs on.

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replay_server.h"
#include "replay/replaying_backend.h"

namespace vexel::replay {

// The digest of the picture file here. The picture file is not carried in a replay:
// the one here must be the one recorded.
std::uint64_t pictureDigest();

// Why a replay could not be written to `file` (its folder missing or not writable, or
// the file itself not writable), or "" when it can: asked before the run starts.
std::string cannotRecordTo(const std::string& file);
// Writes the recorded run; false, after one line on standard error, when it cannot.
bool keepRecording(const ReplayLog& log, const std::string& file);

// The replay file, or why it cannot be played.
ReplayReading readReplay(const std::string& name);

struct ReplayOutcome {
    std::string verdict;  // "" when the run came out as recorded, else where and why not
    bool endedByPlayer = false;
    std::size_t gameEndsPassed = 0;
};
// Plays the game back on `backend`, whose recording is `recording`, with the file access
// that serves it already in use; the program's end or a divergence ends it.
ReplayOutcome playBack(ReplayServer& recording, ReplayingBackend& backend);

}  // namespace vexel::replay
