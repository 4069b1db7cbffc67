#pragma once
// Checking a run sent to the service, exactly as `vexel --check` checks a file: the
// replay read, its picture digest compared with the shipped picture's, and the run played
// back on the headless machine to its verdict. The one place the service calls the
// replay room's check; the process it runs in needs the shipped picture file, vexel.pic,
// in its current folder, since the game reads it there as it plays.

#include <cstdint>
#include <string>
#include <string_view>

#include "replay/replay_log.h"
#include "replay/replay_run.h"

namespace vexel::service {

struct CheckedRun {
    bool readable = false;   // a replay file recorded with the shipped picture
    bool identical = false;  // it came out as recorded
    std::string report;      // the verdict in words, a line each, as --check says it
    replay::ReplayLog log;   // as recorded, but for its keys and waits
    replay::ReplaySummary recorded;
};

// `progress` is handed the passes played back so far, now and then.
CheckedRun checkReplay(std::string_view bytes, std::uint64_t pictureDigest,
                       const std::function<void(std::uint64_t)>& progress = {});

}  // namespace vexel::service
