#include "platform/backend/pacer.h"

#include <algorithm>

namespace vexel::platform {

void WakePlanner::pass(std::uint64_t previousDeadline, bool changed) {
    if (changed) changeAt(previousDeadline);
    // A change foreseen for a pass that has run without it is not coming.
    for (std::uint64_t& at : expected_)
        if (at <= previousDeadline) at = 0;
}

// Every change foresees the next one as far after it as it came after the one before,
// and, once two equal intervals have made a period, a period after it. A change not
// foreseen keeps the page waking a frame apart for a burst, since more may follow at any
// pass.
void WakePlanner::changeAt(std::uint64_t at) {
    const bool foreseen = std::find(expected_.begin(), expected_.end(), at) != expected_.end();
    if (!foreseen) changedInBurst_ = true;
    const std::uint64_t interval = lastChange_ != 0 && at > lastChange_ ? at - lastChange_ : 0;
    if (interval != 0 && interval == lastInterval_) period_ = interval;
    lastInterval_ = interval;
    lastChange_ = at;
    for (std::uint64_t& expected : expected_)
        if (expected == at) expected = 0;
    if (period_ != 0) expect(at + period_);
    if (interval != 0 && interval != period_) expect(at + interval);
}

// When all places are taken, the latest foreseen change gives way: the earlier ones
// are tried first and cost at most a wake-up each.
void WakePlanner::expect(std::uint64_t at) {
    if (std::find(expected_.begin(), expected_.end(), at) != expected_.end()) return;
    auto slot = std::find(expected_.begin(), expected_.end(), 0u);
    if (slot == expected_.end()) slot = std::max_element(expected_.begin(), expected_.end());
    *slot = at;
}

std::uint64_t WakePlanner::wakeFor(std::uint64_t deadline, std::uint64_t lastWake) {
    const bool moving = changedInBurst_ || (lastKey_ != 0 && deadline < lastKey_ + afterKeyMicros);
    changedInBurst_ = false;
    std::uint64_t wake = lastWake + (moving ? frameMicros : quietMicros);
    for (const std::uint64_t at : expected_)
        if (at != 0) wake = std::min(wake, at);
    return std::max({deadline, wake, lastWake + frameMicros});
}

}  // namespace vexel::platform
