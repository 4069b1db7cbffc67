#pragma once
// What the platform core needs from the machine beneath it: a clock to sleep on, a way
// to wait for input, a speaker and the time of day. The window program uses the desktop
// backend, tests and tools the headless one. The classic calls that need it (KeyPressed,
// ReadKey, Delay, GetTime, Randomize, Sound, NoSound) are forwarded to the backend in use
// by classic_calls.cpp.

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace vexel::platform {

struct TimeOfDay {
    std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::uint64_t nowMicros() = 0;                  // monotonic
    virtual void sleepUntil(std::uint64_t deadlineMicros) = 0;  // keeps input and screen alive
    virtual void pollEvents() = 0;                          // takes new keys into the key buffer
    virtual void waitForKey() = 0;                          // returns once a key is waiting
    virtual void startTone(unsigned hertz) = 0;             // starts or changes the tone
    virtual void stopTone() = 0;
    virtual TimeOfDay timeOfDay() = 0;
    virtual std::uint64_t randomSeed() = 0;
    // How many times faster than the real one the backend's clock runs (a replay at
    // speed), and how long the passes may run behind in one of its bursts: the deadline
    // clock takes both when the backend is installed.
    virtual unsigned clockSpeed() const { return 1; }
    virtual std::uint64_t burstMicros() const { return 0; }
    // A game has ended, its table shown: a recording notes the moment with the screen, a
    // replay checks it against the recording. The machines themselves ignore it.
    virtual void gameEnded(std::uint16_t /*score*/, std::uint8_t /*lines*/, std::uint8_t /*level*/) {}
};

// Thrown from inside a wait when the player closes the window: the program unwinds and
// ends at once with exit code 0.
struct ProgramClosed {};

// Runs the program on the installed backend and gives the process's exit code: 0 when it
// ends or the window is closed; 1, after one line on standard error, when an error nobody
// expected ends it (a failed allocation, say), so that it never ends in an abort.
int runProgram(const std::function<void()>& program);

Backend& backend();
// Tells the backend in use that a game has ended.
inline void noteGameEnd(std::uint16_t score, std::uint8_t lines, std::uint8_t level) {
    backend().gameEnded(score, lines, level);
}
// Installs `active` (nullptr detaches); the deadline clock starts again at its pace.
void useBackend(Backend* active);

// Installs a backend for the lifetime of a scope.
class BackendScope {
public:
    explicit BackendScope(Backend& active) { useBackend(&active); }
    ~BackendScope() { useBackend(nullptr); }
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;
};

}  // namespace vexel::platform
