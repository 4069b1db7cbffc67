#pragma once
// The deadline clock behind Delay: each wait ends a fixed time after the previous
// deadline, not after the moment it was called, so the work done between waits does not
// stretch the game's passes. A wait that finds the deadline far behind (after a long
// blocking read, or a stalled machine) starts again from now instead of catching up.

#include <cstdint>

namespace vexel::platform {

// One millisecond of Delay: a pass of the game's clock.
inline constexpr std::uint64_t passMicros = 1000;

class DeadlineClock {
public:
    static constexpr std::uint64_t maximumLagMicros = 50'000;

    // The deadline of a wait of `micros` that starts at `now`. The first wait starts
    // the clock: passes counted from the clock's zero would begin behind, and the time
    // of day read at their deadlines would step back.
    std::uint64_t next(std::uint64_t now, std::uint64_t micros) {
        if (!started_ || deadline_ + maximumLag_ < now) deadline_ = now;
        started_ = true;
        deadline_ += micros;
        return deadline_;
    }
    void restartAt(std::uint64_t now) {
        deadline_ = now;
        started_ = true;
    }
    // The clock starts again for a backend of its own pace: its deadlines so far were in
    // the time of the backend before. A clock that runs `speed` times faster than the
    // real one lags as many times more in a burst of the machine without having fallen
    // behind, and one whose backend runs the passes in bursts of up to `burstMicros` lags
    // by as much more.
    void startAgainFor(unsigned speed, std::uint64_t burstMicros) {
        started_ = false;
        maximumLag_ = (maximumLagMicros + burstMicros) * speed;
    }

private:
    std::uint64_t deadline_ = 0;
    bool started_ = false;
    std::uint64_t maximumLag_ = maximumLagMicros;
};

extern DeadlineClock deadlineClock;

}  // namespace vexel::platform
