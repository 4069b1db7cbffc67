/*
 * Counts the calls to update and looks at the clock on each 4096th, then rewrites one terminal
 * line if the check has run for over a second and the last line is at least 250 ms old.
 */
#include "replay/check_progress.h"

#include <string>

namespace vexel::replay {

namespace {

constexpr std::uint32_t callsBetweenLooks = 4096;
constexpr auto quietFor = std::chrono::seconds(1);
constexpr auto shownEvery = std::chrono::milliseconds(250);
// Wide enough for the longest line: written over with blanks when the check ends.
constexpr int lineWidth = 79;

}  // namespace

CheckProgress::CheckProgress(std::FILE* out, std::uint64_t steps, bool shown, Clock::time_point (*now)())
    : out_(out), steps_(steps), shown_(shown), now_(now), start_(now()), lastShown_(start_) {}

CheckProgress::~CheckProgress() {
    if (!written_) return;
    std::fprintf(out_, "\r%*s\r", lineWidth, "");
    std::fflush(out_);
}

void CheckProgress::update(std::uint64_t done) {
    // The count may wrap: 2^32 is a multiple of 4096, so the looks stay evenly spaced.
    if (!shown_ || ++calls_ % callsBetweenLooks != 0) return;
    const Clock::time_point now = now_();
    if (now - start_ <= quietFor || now - lastShown_ < shownEvery) return;
    lastShown_ = now;
    show(done, now - start_);
}

void CheckProgress::show(std::uint64_t done, Clock::duration taken) {
    // Zero would divide by zero below, and more than steps_ would wrap the unsigned subtraction.
    if (done == 0 || done > steps_) return;
    const double seconds = std::chrono::duration<double>(taken).count();
    // 1000 of 4000 steps in 3 s gives 3 * 3 + 0.5, cut to 9 s left.
    const double part = static_cast<double>(steps_ - done) / static_cast<double>(done);
    const auto left = static_cast<unsigned long long>(seconds * part + 0.5);
    const std::string line = "vexel: checking: pass " + std::to_string(done) + " of " + std::to_string(steps_) +
                             ", about " + std::to_string(left) + " s left";
    std::fprintf(out_, "\r%-*s", lineWidth, line.c_str());
    std::fflush(out_);
    written_ = true;
}

}  // namespace vexel::replay
