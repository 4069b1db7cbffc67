#pragma once
// When a backend runs the game's passes, shows its picture and wakes: one pacer for
// every backend with a real clock. A wake-up costs (a look at the display's connection, a
// timer of the browser), so the passes that nobody can see run in bursts, and the
// program wakes only when something is to be shown:
// - a change that comes at a steady number of passes (a piece falling a row) is
//   foreseen, and the program wakes at its very pass; so is one that steady number after
//   a pause of the passes (the next piece's first row after the preview's chirp), and
//   one as far after a change as that came after the one before (a new level's pace);
// - after any change it looks once more a frame later, since a change may start an
//   animation or a sound; not after a foreseen change that came a period after the one
//   before with nothing between and drew as much, since that look found nothing before;
// - a wait of several passes (the game's own pause between two steps) ends at its
//   deadline, since the step after it is what shows next;
// - while changes come fast (stars, a drop, an animation) it wakes a frame apart;
// - a key that has shown nothing yet (a drop about to start) keeps it waking a frame
//   apart for `afterKeyMicros`;
// - a foreseen change that did not come keeps it waking a frame apart for `graceMicros`;
// - otherwise it wakes `quietMicros` apart, so that any other change shows at most that
//   late; but while the changes keep their period and the last one was on it, it sleeps
//   until the next (at most `longestSleep`): a pace's steps are counted passes, and a
//   key that would change that wakes the program at once.
// While a tone sounds the program wakes at its foreseen changes of pitch, and at least
// every `toneSlackMicros`, so that what is heard keeps its time. A key wakes the program
// at once in any case, and a key waiting for its pass keeps the passes on time; the
// pacer only says how long to sleep and when a frame is due.

#include <cstdint>
#include <optional>

namespace vexel::platform {

// How the passes of Delay(1) went: the time between the ends of consecutive passes,
// summed, and the most a wake-up came later than asked; for the figures of a run.
struct PassFigures {
    double passes = 0, micros = 0, latestWakeMicros = 0;
};

class Pacer {
public:
    static constexpr std::uint64_t frameMicros = 16'667;  // a frame of a 60 Hz display
    static constexpr std::uint64_t quietMicros = 500'000;
    static constexpr std::uint64_t fastMicros = 100'000;  // changes this close come fast
    static constexpr std::uint64_t afterKeyMicros = 70'000;
    static constexpr std::uint64_t graceMicros = 100'000;
    static constexpr std::uint64_t toleranceMicros = 2'000;  // a foreseen change may be off by so much
    static constexpr std::uint64_t toneSlackMicros = 4'000;

    // The longest sleep through a steady pace, for a backend whose deadline clock lets
    // the passes run in bursts as long; a pace slower than that wakes once between.
    static constexpr std::uint64_t pacedSleepMicros = 1'050'000;

    // The frame's length: the display's refresh where it is known; the longest sleep
    // through a steady pace: as long as the deadline clock's bursts may be.
    explicit Pacer(std::uint64_t frame = frameMicros, std::uint64_t longestSleep = quietMicros)
        : frame_(frame), longestSleep_(longestSleep) {}
    std::uint64_t frame() const { return frame_; }

    // The picture: whether it changed since the last frame shown, whether a frame is due
    // for it, and when the next may be shown.
    bool screenChanged() const;
    bool frameDue(std::uint64_t now) const { return screenChanged() && now >= nextFrame(); }
    // The first frame may go at once: nothing was shown before it; so may a key's own
    // change, which the player is waiting to see.
    std::uint64_t nextFrame() const {
        return shownGeneration_ == ~0ULL ? 0 : keyChangeToShow_ ? lastShown_ : lastShown_ + frame_;
    }
    // True when the last frame showed the other picture (the text screen or the graphics
    // page), or none yet: the next one goes whole.
    bool wholeFrameNeeded() const;
    // A frame was shown at `now`.
    void shown(std::uint64_t now);

    // The passes. At every wait: the pass before has done its work.
    void passEnds();
    // The moment to wake for the pass due at `deadline`; `soon` when a key waits for its
    // pass, so that the pass runs on time.
    std::uint64_t wakeFor(std::uint64_t deadline, bool soon);
    // A wait that slept ended at `now`; it was to end at `asked`.
    void woke(std::uint64_t now, std::uint64_t asked);
    // The pass due at `deadline` runs, at `now`. Gives the time since the end of the pass
    // before when that was the one due a pass earlier: the length of a pass.
    std::optional<std::uint64_t> passRuns(std::uint64_t deadline, std::uint64_t now);
    // When the pass that runs was due: a pass that runs late, in a burst, reads the time
    // of its deadline, so that the passes counted in a second stay exact.
    std::uint64_t dueTime(std::uint64_t now) const { return deadline_ != 0 && deadline_ < now ? deadline_ : now; }
    std::uint64_t deadline() const { return deadline_; }
    std::uint64_t lastWake() const { return lastWake_; }
    // Keys entered the key buffer for the pass due at `at`.
    void keyEntered(std::uint64_t at);
    // The game goes on at `now` after a wait for a key: what it draws now is the key's.
    void resumedAt(std::uint64_t now) { deadline_ = now; }
    // The tone started or changed its pitch in the pass that runs.
    void toneChanged();
    // The tone stopped in the pass that runs: a pause of the passes' pace has ended.
    void toneStopped();
    const PassFigures& figures() const { return figures_; }

private:
    std::uint64_t generationNow() const;
    // A change made in the pass due at `at`, by `drawn` drawing steps.
    void changeAt(std::uint64_t at, std::uint64_t drawn);
    void movingUntil(std::uint64_t until) { movingUntil_ = until > movingUntil_ ? until : movingUntil_; }
    // The moment the next foreseen change counts from: the last change on the period, or
    // the end of a pause after it.
    std::uint64_t beat() const { return pauseEnd_ > anchor_ ? pauseEnd_ : anchor_; }
    bool nearly(std::uint64_t a, std::uint64_t b) const { return (a > b ? a - b : b - a) <= toleranceMicros; }

    std::uint64_t frame_, longestSleep_;
    std::uint64_t lastShown_ = 0, shownGeneration_ = ~0ULL, passGeneration_ = 0;
    std::uint64_t deadline_ = 0, lastWake_ = 0, lastPassEnd_ = 0;
    std::uint64_t movingUntil_ = 0;  // wakes a frame apart until then
    std::uint64_t lastKey_ = 0;
    bool keyShown_ = true;           // the last key, or a pass after it, changed the picture
    bool keyChangeToShow_ = false;   // a key's own change waits for a frame
    // Changes not made in a key's pass: the last one, the interval before it, the period
    // that two equal intervals made, and the last change on that period.
    std::uint64_t lastChange_ = 0, lastInterval_ = 0, period_ = 0, anchor_ = 0;
    std::uint64_t stepDrawn_ = 0;    // the drawing steps of the last change on the period
    std::uint64_t pauseEnd_ = 0;     // the last pass after a longer wait or a tone
    std::uint64_t echo_ = 0;         // a change as far after the last as it came after the one before
    bool toneSounding_ = false;
    std::uint64_t lastTone_ = 0, toneInterval_ = 0;
    bool missed_ = false;            // the change foreseen last did not come
    bool onPace_ = false;            // the last change not made in a key's pass was foreseen
    PassFigures figures_;
};

}  // namespace vexel::platform
