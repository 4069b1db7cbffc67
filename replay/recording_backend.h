#pragma once
// A backend between the game and the machine that plays as usual and records the run:
// the seeds, the times of day, each key with the step at which it entered the key
// buffer, how long each wait for a key lasted, the window's close and every game end.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/backend/backend.h"
#include "replay/recorder.h"

namespace vexel::replay {

class RecordingBackend final : public platform::Backend {
public:
    // `keep` is called every `keepEveryMicros` of the machine's clock, between steps, to
    // keep the run so far: a run that is killed loses only its last seconds.
    static constexpr std::uint64_t keepEveryMicros = 2'000'000;
    RecordingBackend(platform::Backend& machine, Recorder& recorder, std::function<void()> keep = {})
        : machine_(machine), recorder_(recorder), keep_(std::move(keep)) {}
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    std::uint64_t nowMicros() override { return machine_.nowMicros(); }
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override;
    void waitForKey() override;
    void startTone(unsigned hertz) override { machine_.startTone(hertz); }
    void stopTone() override { machine_.stopTone(); }
    platform::TimeOfDay timeOfDay() override;
    std::uint64_t randomSeed() override;
    unsigned clockSpeed() const override { return machine_.clockSpeed(); }
    std::uint64_t burstMicros() const override { return machine_.burstMicros(); }
    // Noted, and told to the machine beneath, which may act on it (the window's sends).
    void gameEnded(std::uint16_t score, std::uint8_t lines, std::uint8_t level) override {
        recorder_.noteGameEnd(score, lines, level);
        machine_.gameEnded(score, lines, level);
    }
    // The run so far as a replay file, cut at this step, for a machine that is asked for
    // it while it sleeps or waits for a key and has let no key in yet: a wait under way
    // counts as long as it has lasted.
    std::string soFar(const GameFigures& figures) { return recorder_.soFar(figures, waitedMillis()); }

private:
    void noteKeys(int from);
    template <typename Call>
    void step(Call call);
    void keepNowAndThen();
    std::optional<std::uint64_t> waitedMillis();
    void endWait();

    platform::Backend& machine_;
    Recorder& recorder_;
    std::function<void()> keep_;
    std::uint64_t keptAtMicros_ = 0;
    std::optional<std::uint64_t> waitStartMicros_;  // while the game waits for a key
};

}  // namespace vexel::replay
