#pragma once
// The backend for tests and tools: virtual time that a wait moves on instead of sleeping,
// keys from a script, and a log of the tones played. A read from an exhausted script
// throws instead of hanging, and so does a run past its time limit.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/crt/key_buffer.h"

namespace vexel::platform {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the game waited for a key that the script does not hold") {}
};

struct TimeLimitReached : std::runtime_error {
    TimeLimitReached() : std::runtime_error("the game ran past the test's time limit") {}
};

struct Tone {
    unsigned hertz;
    std::uint64_t startMillis, endMillis;  // virtual time; endMillis is final once it stopped
};

class HeadlessBackend final : public Backend {
public:
    // Installs itself, with an empty screen, key buffer and virtual clock at 0.
    HeadlessBackend();
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // Keys typed no earlier than the given virtual millisecond.
    void type(std::string_view characters, std::uint64_t atMillis = 0);
    void typeExtended(std::uint8_t scanCode, std::uint64_t atMillis = 0);
    std::size_t scriptedKeysLeft() const { return script_.size(); }
    // Called whenever the game blocks for a key, so a test can look at what it shows.
    void onWaitForKey(std::function<void()> look) { onWait_ = std::move(look); }
    // Called after every wait of the clock, that is after every pass of a game loop.
    void onSleep(std::function<void()> check) { onSleep_ = std::move(check); }
    // Called when the script has run out, so a player program can type on.
    void onScriptEmpty(std::function<void()> typeMore) { onScriptEmpty_ = std::move(typeMore); }

    std::uint64_t millis() const { return now_ / 1000; }
    void setTimeLimit(std::uint64_t millis) { limit_ = millis * 1000; }
    void setSeed(std::uint64_t seed) { seed_ = seed; }
    void setClockStart(TimeOfDay start) { start_ = start; }
    // The latest tones, at most `toneLogLength` of them: a long run keeps constant memory.
    const std::deque<Tone>& tones() const { return tones_; }
    static constexpr std::size_t toneLogLength = 4096;
    bool toneSounding() const { return sounding_; }

    std::uint64_t nowMicros() override { return now_; }
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override { release(); }
    void waitForKey() override;
    void startTone(unsigned hertz) override;
    void stopTone() override;
    TimeOfDay timeOfDay() override;
    std::uint64_t randomSeed() override { return seed_; }

private:
    struct ScriptedKey {
        KeyStroke key;
        std::uint64_t atMicros;
    };
    void release();  // moves the keys that are due into the key buffer

    std::deque<ScriptedKey> script_;
    std::function<void()> onWait_, onSleep_, onScriptEmpty_;
    std::deque<Tone> tones_;
    bool sounding_ = false;
    std::uint64_t now_ = 0;
    std::uint64_t limit_ = 0;
    std::uint64_t seed_ = 1;
    TimeOfDay start_{12, 0, 0, 0};
};

}  // namespace vexel::platform
