#pragma once
// The replay file: a recorded run as the journal holds it, in a small binary form of its
// own (docs/replay_format.md), written in its newest version and read in that and the
// one before. Reading refuses a file whole when anything in it is out of place: another
// version, a damaged or cut file, a number out of its range.

#include <cstddef>
#include <string>
#include <string_view>

#include "replay/replay_log.h"

namespace vexel::replay {

inline constexpr char replayMagic[] = "VEXELRPL";
inline constexpr std::uint8_t replayVersion = 2;
// The oldest version still read: the one before the times of the steps.
inline constexpr std::uint8_t firstReplayVersion = 1;
// No run the game records comes near this; a longer file is no replay.
inline constexpr std::size_t replayFileLimit = 16u << 20;

std::string encodeReplay(const ReplayLog& log);

struct ReplayReading {
    bool ok = false;
    std::string error;  // why not, in one line
    ReplayLog log;
};
ReplayReading decodeReplay(std::string_view bytes);

}  // namespace vexel::replay
