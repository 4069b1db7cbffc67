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

bool Pacer::wholeFrameNeeded() const {
    return shownGeneration_ == ~0ULL || (shownGeneration_ & 1) != (graphicsShown ? 1u : 0u);
}

void Pacer::shown(std::uint64_t now) {
    shownGeneration_ = generationNow();
    lastShown_ = now;
    keyChangeToShow_ = false;
}

void Pacer::keyEntered(std::uint64_t at) {
    lastKey_ = at;
    keyShown_ = false;
}

void Pacer::changeAt(std::uint64_t at, std::uint64_t drawn) {
    if (lastKey_ == at) {
        // The key's own change (a move) keeps no pace of its own.
        movingUntil(at + frame_);
        keyShown_ = true;
        keyChangeToShow_ = true;
        return;
    }
    // The first change after a key that had shown nothing counts from the key: a drop
    // that starts goes on at that pace.
    const std::uint64_t since = !keyShown_ ? lastKey_ : lastChange_;
    const std::uint64_t interval = since != 0 && at > since ? at - since : 0;
    const bool foreseen = (period_ != 0 && (nearly(at, anchor_ + period_) || nearly(at, pauseEnd_ + period_))) ||
                          (echo_ != 0 && nearly(at, echo_));
    // A foreseen change a period after the last step on the pace, with nothing between,
    // that drew as much as that step did, is the pace's own step again: the look a frame
    // after that step found nothing, so none is taken. A step that drew more (a piece that
    // lands and scores) may start an animation or a sound, and gets its look.
    const bool lone = foreseen && keyShown_ && since == anchor_ && nearly(interval, period_) && drawn == stepDrawn_;
    if (!lone) movingUntil(at + frame_);
    if (!keyShown_) lastInterval_ = 0;
    keyShown_ = true;
    // Fast changes are followed a frame apart; a period is what is slower.
    if (interval >= fastMicros && nearly(interval, lastInterval_)) period_ = interval;
    // A change on the period, or the first one after a foreseen change did not come,
    // sets the period's beat.
    if (foreseen || missed_ || (period_ != 0 && nearly(interval, period_))) anchor_ = at, stepDrawn_ = drawn;
    missed_ = false;
    onPace_ = foreseen;
    if (interval != 0 && interval < fastMicros) movingUntil(at + fastMicros);
    echo_ = interval >= fastMicros && !nearly(interval, period_) ? at + interval : 0;
    lastInterval_ = interval;
    lastChange_ = at;
}

void Pacer::passEnds() {
    const std::uint64_t generation = generationNow();
    if (generation != passGeneration_) changeAt(deadline_, generation - passGeneration_);
    passGeneration_ = generation;
    // A foreseen change that has not come by its pass may come a little later.
    if (period_ != 0 && !missed_ && deadline_ > beat() + period_ + toleranceMicros) {
        missed_ = true;
        movingUntil(deadline_ + graceMicros);
    }
}

void Pacer::toneChanged() {
    if (toneSounding_ && deadline_ > lastTone_) toneInterval_ = deadline_ - lastTone_;
    lastTone_ = deadline_;
    toneSounding_ = true;
}

void Pacer::toneStopped() {
    toneSounding_ = false;
    toneInterval_ = 0;
    pauseEnd_ = deadline_;
}

std::uint64_t Pacer::wakeFor(std::uint64_t deadline, bool soon) {
    if (soon) return deadline;
    const bool moving = deadline < movingUntil_ || (!keyShown_ && deadline < lastKey_ + afterKeyMicros);
    // While the changes keep their pace and the last one was on it, the passes are counting
    // to the next step, and a key that would change that wakes the program at once: no
    // quiet look, only the longest sleep.
    const bool paced = period_ != 0 && !missed_;
    std::uint64_t wake = lastWake_ + (moving ? frame_ : quietMicros);
    if (paced && !moving && onPace_) wake = lastWake_ + longestSleep_;
    if (paced) wake = std::min(wake, beat() + period_);
    if (echo_ > deadline_) wake = std::min(wake, echo_);
    // A wait of several passes is the game's own pause before its next step: it ends on
    // time, since that step is what shows next.
    if (deadline_ != 0 && deadline >= deadline_ + 2 * passMicros) wake = std::min(wake, deadline);
    if (toneSounding_) {
        std::uint64_t heard = deadline_ + toneSlackMicros;
        if (toneInterval_ != 0) heard = std::min(heard, lastTone_ + toneInterval_);
        return std::max(deadline, std::min(wake, heard));
    }
    return std::max({deadline, wake, lastWake_ + frame_});
}

void Pacer::woke(std::uint64_t now, std::uint64_t asked) {
    lastWake_ = now;
    if (now > asked) figures_.latestWakeMicros = std::max(figures_.latestWakeMicros, static_cast<double>(now - asked));
}

std::optional<std::uint64_t> Pacer::passRuns(std::uint64_t deadline, std::uint64_t now) {
    std::optional<std::uint64_t> length;
    if (deadline > deadline_ + passMicros && deadline_ != 0) pauseEnd_ = deadline;
    if (deadline == deadline_ + passMicros && lastPassEnd_ != 0) {
        length = now - lastPassEnd_;
        ++figures_.passes;
        figures_.micros += static_cast<double>(*length);
    }
    lastPassEnd_ = now;
    deadline_ = deadline;
    return length;
}

}  // namespace vexel::platform
