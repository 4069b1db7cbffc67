#pragma once
// A backend between the game and the machine that replays a recording: the seeds, the
// times of day, the keys and the waits come from it, the player's own keys do not reach
// the game, and the clock runs `speed` times faster. Escape twice in a row, or closing
// the window, ends the replay.

#include <cstdint>

#include "platform/backend/backend.h"
#include "platform/crt/key_buffer.h"
#include "replay/replay_server.h"

namespace vexel::replay {

class ReplayingBackend final : public platform::Backend, private platform::KeyObserver {
public:
    ReplayingBackend(platform::Backend& machine, ReplayServer& recording, unsigned speed = 1);
    ~ReplayingBackend() override;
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
    // While a replay runs, the player's keys are only looked at: Escape twice ends it.
    void taken(const platform::KeyStroke& key) override { escapesInARow_ = key.character == 27 ? escapesInARow_ + 1 : 0; }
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
