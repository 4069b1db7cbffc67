#pragma once
// The recording of a run as it is played: the recording backend and file access note
// into it what the game learned from outside, step by step.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/crt/key_buffer.h"
#include "replay/replay_log.h"

namespace vexel::replay {

class Recorder {
public:
    explicit Recorder(std::uint64_t pictureDigest) { log_.pictureDigest = pictureDigest; }

    // A step begins at `nowMicros` on the machine's clock.
    std::uint64_t nextStep(std::uint64_t nowMicros);
    std::uint64_t step() const { return step_; }

    void noteKey(const platform::KeyStroke& key) { log_.keys.push_back({step_, key.character, key.scanCode}); }
    void noteFile(ReplayFileEvent event) { log_.files.push_back(std::move(event)); }
    void noteSeed(std::uint64_t seed) { log_.seeds.push_back(seed); }
    void noteTime(const platform::TimeOfDay& time) { log_.times.push_back(hundredthsOf(time)); }
    void noteWait(std::uint64_t millis);
    void noteClosed() { log_.end = RunEnd::closed; }
    // A game has ended: the moment, the counters and the screen.
    void noteGameEnd(std::uint16_t score, std::uint8_t lines, std::uint8_t level);

    // The run so far as a replay file, cut at this step: the counters and the screen as
    // they stand are its last digest. Asked for during a wait for a key, the wait counts
    // as `waitedMillis` so far.
    std::string soFar(const GameFigures& figures, std::optional<std::uint64_t> waitedMillis = std::nullopt);
    // The whole run, its exit noted like a game's end.
    const ReplayLog& finish(const GameFigures& figures);

private:
    ReplayLog log_;
    std::uint64_t step_ = 0;
    std::uint64_t paceStartMicros_ = 0;
};

}  // namespace vexel::replay
