#pragma once
// When a backend runs the game's passes, shows its picture and wakes: one pacer for
// every backend that has a real clock. A wake-up costs (a look at the display's
// connection, a timer of the browser), so the passes that nobody can see run in bursts:
// a frame apart while the picture moves, `quietMicros` apart while it stands still. A
// change that comes at a steady number of passes (a piece falling a row, a step of an
// animation) is foreseen, and the program wakes at its very pass; any other change shows
// at most `quietMicros` late. A key that has shown nothing yet keeps the program waking
// a frame apart for `afterKeyMicros`, since what it started (a drop) shows soon. A key
// wakes the program at once in any case, and a tone or a key waiting for its pass keeps
// every pass on time; the pacer only says how long to sleep, and when a frame is due.

#include <array>
#include <cstdint>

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
    static constexpr std::uint64_t afterKeyMicros = 70'000;

    // The frame's length: the display's refresh where it is known.
    explicit Pacer(std::uint64_t frame = frameMicros) : frame_(frame) {}
    std::uint64_t frame() const { return frame_; }

    // The picture: whether it changed since the last frame shown, whether a frame is due
    // for it, and when the next may be shown.
    bool screenChanged() const;
    bool frameDue(std::uint64_t now) const { return screenChanged() && now >= nextFrame(); }
    std::uint64_t nextFrame() const { return lastShown_ + frame_; }
    // True when the last frame showed the other picture (the text screen or the graphics
    // page), or none yet: the next one goes whole.
    bool wholeFrameNeeded() const;
    // A frame was shown at `now`.
    void shown(std::uint64_t now);

    // The passes. At every wait: the pass before has done its work.
    void passEnds();
    // The moment to wake for the pass due at `deadline`; `soon` when a tone sounds or a
    // key waits for its pass, so that the pass runs on time.
    std::uint64_t wakeFor(std::uint64_t deadline, bool soon);
    // A wait that slept ended at `now`; it was to end at `asked`.
    void woke(std::uint64_t now, std::uint64_t asked);
    // The pass due at `deadline` runs, at `now`. Gives the time since the end of the pass
    // before when it was the one due a pass earlier, else 0: the length of a pass.
    std::uint64_t passRuns(std::uint64_t deadline, std::uint64_t now);
    // When the pass that runs was due: a pass that runs late, in a burst, reads the time
    // of its deadline, so that the passes counted in a second stay exact.
    std::uint64_t dueTime(std::uint64_t now) const { return deadline_ != 0 && deadline_ < now ? deadline_ : now; }
    std::uint64_t deadline() const { return deadline_; }
    std::uint64_t lastWake() const { return lastWake_; }
    void keyEntered(std::uint64_t at);
    const PassFigures& figures() const { return figures_; }

private:
    std::uint64_t generationNow() const;
    void changeAt(std::uint64_t at);
    void expect(std::uint64_t at);

    std::uint64_t frame_;
    std::uint64_t lastShown_ = 0, shownGeneration_ = ~0ULL;
    std::uint64_t passGeneration_ = 0;
    std::uint64_t deadline_ = 0, lastWake_ = 0, lastPassEnd_ = 0;
    std::uint64_t lastChange_ = 0, lastInterval_ = 0, period_ = 0, lastKey_ = 0;
    std::array<std::uint64_t, 3> expected_{};  // 0: none
    bool changedInBurst_ = false;
    bool keyShown_ = true;  // the last key's pass, or one after it, changed the picture
    PassFigures figures_;
};

}  // namespace vexel::platform
