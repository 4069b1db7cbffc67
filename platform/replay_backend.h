#pragma once
// A backend between the game and the machine that records the run into the journal, or
// replays the journal's run: then the seed, the time of day, the keys and the waits come
// from the recording, the player's own keys do not reach the game, and the clock runs
// `speed` times faster. Escape twice in a row, or closing the window, ends a replay.

#include <cstdint>

#include "platform/backend.h"

namespace vexel::platform {

class ReplayBackend final : public Backend {
public:
    ReplayBackend(Backend& machine, unsigned speed = 1);
    ~ReplayBackend() override;
    ReplayBackend(const ReplayBackend&) = delete;
    ReplayBackend& operator=(const ReplayBackend&) = delete;

    std::uint64_t nowMicros() override { return machine_.nowMicros() * speed_; }
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override;
    void waitForKey() override;
    void startTone(unsigned hertz) override { machine_.startTone(hertz); }
    void stopTone() override { machine_.stopTone(); }
    TimeOfDay timeOfDay() override;
    std::uint64_t randomSeed() override;
    // The player ended a replay: Escape twice, or the window closed.
    bool endedByPlayer() const { return endedByPlayer_; }

private:
    template <typename Call>
    void step(Call call);
    template <typename Call>
    void machineWithoutKeys(Call call);

    Backend& machine_;
    unsigned speed_;
    bool endedByPlayer_ = false;
};

}  // namespace vexel::platform
