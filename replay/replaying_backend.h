#pragma once
// A backend between the game and the machine that replays a recording: the seeds, the
// times of day, the keys and the waits come from it, the player's own keys do not reach
// the game, and the clock runs `speed` times faster. Escape twice in a row, or closing
// the window, ends the replay.

#include <cstdint>

#include "platform/backend/backend.h"
#include "replay/replay_server.h"

namespace vexel::replay {

class ReplayingBackend final : public platform::Backend {
public:
    // `speed`: 1 or more, as the command line and the page take it.
    ReplayingBackend(platform::Backend& machine, ReplayServer& recording, unsigned speed = 1);
    ReplayingBackend(const ReplayingBackend&) = delete;
    ReplayingBackend& operator=(const ReplayingBackend&) = delete;

    std::uint64_t nowMicros() override { return machine_.nowMicros() * speed_; }
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override;
    void waitForKey() override;
    void startTone(unsigned hertz) override { machine_.startTone(hertz); }
    void stopTone() override { machine_.stopTone(); }
    platform::TimeOfDay timeOfDay() override { return recording_.servedTime(); }
    std::uint64_t randomSeed() override { return recording_.servedSeed(); }
    // The replay's clock runs `speed` times the machine's, in the machine's bursts.
    unsigned clockSpeed() const override { return speed_ * machine_.clockSpeed(); }
    std::uint64_t burstMicros() const override { return machine_.burstMicros(); }
    void gameEnded(std::uint16_t score, std::uint8_t lines, std::uint8_t level) override {
        recording_.checkGameEnd(score, lines, level);
    }
    // The player ended the replay: Escape twice, or the window closed.
    bool endedByPlayer() const { return endedByPlayer_; }
    // The replay reached the step where its recording was cut; the run as it stands there
    // is then checked against the recording's last digest.
    bool reachedCut() const { return reachedCut_; }
    // How long the replay ran on its clock from the start of the last block of steps the
    // recording timed (paceSteps) to the end of its last step.
    std::uint64_t millisAfterBlocks() const {
        return (lastStepEndMicros_ - blockStartMicros_) / 1000;
    }

private:
    void countEscapes(int from);  // among the keys the machine took in, from that place
    template <typename Call>
    void step(Call call);
    template <typename Call>
    void machineWithoutKeys(Call call);

    platform::Backend& machine_;
    ReplayServer& recording_;
    unsigned speed_;
    int escapesInARow_ = 0;
    bool endedByPlayer_ = false;
    bool reachedCut_ = false;
    std::uint64_t blockStartMicros_ = 0, lastStepEndMicros_ = 0;
};

}  // namespace vexel::replay
