#include "platform/backend/pacer.h"

#include <algorithm>

#include "platform/crt/deadline_clock.h"
#include "platform/crt/text_screen.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::platform {

// Which picture is up and how often it has been drawn on: a change of either is a
// change to show.
std::uint64_t Pacer::generationNow() const {
    return (graphicsShown ? framebuffer.generation() : textScreen.generation()) * 2 + (graphicsShown ? 1 : 0);
}

bool Pacer::screenChanged() const { return generationNow() != shownGeneration_; }

bool Pacer::wholeFrameNeeded() const { return shownGeneration_ == ~0ULL || (shownGeneration_ & 1) != (graphicsShown ? 1u : 0u); }

void Pacer::shown(std::uint64_t now) {
    shownGeneration_ = generationNow();
    lastShown_ = now;
}

void Pacer::keyEntered(std::uint64_t at) {
    lastKey_ = at;
    keyShown_ = false;
}

// Every change foresees the next one as far after it as it came after the one before,
// and, once two equal intervals have made a period, a period after it. A change not
// foreseen keeps the program waking a frame apart for a burst, since more may follow at
// any pass.
void Pacer::changeAt(std::uint64_t at) {
    keyShown_ = true;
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
void Pacer::expect(std::uint64_t at) {
    if (std::find(expected_.begin(), expected_.end(), at) != expected_.end()) return;
    auto slot = std::find(expected_.begin(), expected_.end(), 0u);
    if (slot == expected_.end()) slot = std::max_element(expected_.begin(), expected_.end());
    *slot = at;
}

void Pacer::passEnds() {
    const std::uint64_t generation = generationNow();
    if (generation != passGeneration_) changeAt(deadline_);
    passGeneration_ = generation;
    // A change foreseen for a pass that has run without it is not coming.
    for (std::uint64_t& at : expected_)
        if (at <= deadline_) at = 0;
}

std::uint64_t Pacer::wakeFor(std::uint64_t deadline, bool soon) {
    if (soon) return deadline;
    const bool moving = changedInBurst_ || (!keyShown_ && deadline < lastKey_ + afterKeyMicros);
    changedInBurst_ = false;
    std::uint64_t wake = lastWake_ + (moving ? frame_ : quietMicros);
    for (const std::uint64_t at : expected_)
        if (at != 0) wake = std::min(wake, at);
    return std::max({deadline, wake, lastWake_ + frame_});
}

void Pacer::woke(std::uint64_t now, std::uint64_t asked) {
    lastWake_ = now;
    if (now > asked) figures_.latestWakeMicros = std::max(figures_.latestWakeMicros, static_cast<double>(now - asked));
}

std::uint64_t Pacer::passRuns(std::uint64_t deadline, std::uint64_t now) {
    std::uint64_t length = 0;
    if (deadline == deadline_ + passMicros && lastPassEnd_ != 0) {
        length = now - lastPassEnd_;
        ++figures_.passes;
        figures_.micros += static_cast<double>(length);
    }
    lastPassEnd_ = now;
    deadline_ = deadline;
    return length;
}

}  // namespace vexel::platform
