#pragma once
// The progress of a check that takes a while, on a terminal: the passes done of all and
// the time left, on one line that is written over as it goes and cleared at the end, so
// that the verdict after it stands alone. Nothing at all for a check that ends within a
// second, or when the reports do not go to a terminal.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace vexel::replay {

class CheckProgress {
public:
    using Clock = std::chrono::steady_clock;
    // `shown`: whether `out` is a terminal; `now` is the clock read (tests hand their own).
    CheckProgress(std::FILE* out, std::uint64_t steps, bool shown, Clock::time_point (*now)() = &Clock::now);
    ~CheckProgress();
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;

    // `done` of the steps have been played back. Cheap: the clock is read now and then.
    void update(std::uint64_t done);

private:
    void show(std::uint64_t done, Clock::duration taken);

    std::FILE* out_;
    std::uint64_t steps_;
    bool shown_;
    Clock::time_point (*now_)();
    Clock::time_point start_, lastShown_;
    std::uint32_t calls_ = 0;
    bool written_ = false;
};

}  // namespace vexel::replay
