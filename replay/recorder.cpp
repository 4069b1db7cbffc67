#include "replay/recorder.h"

namespace vexel::replay {

// A wait is kept to a day at most: the format's bound, and longer than any player waits.
void Recorder::noteWait(std::uint64_t millis) {
    log_.waitMillis.push_back(static_cast<std::uint32_t>(millis < 86'400'000 ? millis : 86'400'000));
}

void Recorder::noteGameEnd(std::uint16_t score, std::uint8_t lines, std::uint8_t level) {
    log_.checkpoints.push_back({step_, score, lines, level, screenDigest()});
}

const ReplayLog& Recorder::finish(std::uint16_t score, std::uint8_t lines, std::uint8_t level) {
    noteGameEnd(score, lines, level);
    log_.steps = step_;
    return log_;
}

}  // namespace vexel::replay
