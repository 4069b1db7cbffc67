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
    // A clock that runs `speed` times faster (a replay) lags as many times more in a
    // burst of the machine without having fallen behind. Its deadlines so far were in
    // the other speed's time: the next wait starts the clock again.
    void setSpeed(unsigned speed) {
        started_ = false;
        speed_ = speed < 1 ? 1 : speed;
        maximumLag_ = (maximumLagMicros + burst_) * speed_;
    }
    // A backend that runs the passes in longer bursts lags by as much more.
    void allowBursts(std::uint64_t burstMicros) {
        burst_ = burstMicros;
        maximumLag_ = (maximumLagMicros + burst_) * speed_;
    }

private:
    std::uint64_t deadline_ = 0;
    bool started_ = false;
    std::uint64_t maximumLag_ = maximumLagMicros, burst_ = 0;
    unsigned speed_ = 1;
};

extern DeadlineClock deadlineClock;

}  // namespace vexel::platform
