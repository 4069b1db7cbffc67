#pragma once
// When a page's game should wake. A browser charges for every wake-up of the page, so
// the passes that nobody can see run in bursts: a frame apart while the picture moves
// or a key came lately, longer while it stands still. A change that comes at a steady
// number of passes (a piece falling a row, a letter of an animation) is foreseen, and
// the page wakes at its very pass; any other change shows at most `quietMicros` late.
// A key wakes the page at once in any case; the planner only says how long to sleep.

#include <array>
#include <cstdint>

namespace vexel::platform {

class WakePlanner {
public:
    static constexpr std::uint64_t frameMicros = 16'667;
    static constexpr std::uint64_t quietMicros = 200'000;
    static constexpr std::uint64_t afterKeyMicros = 70'000;

    // Every pass: the deadline of the pass before it, and whether the game changed the
    // picture since.
    void pass(std::uint64_t previousDeadline, bool changed);
    void keyEntered(std::uint64_t at) { lastKey_ = at; }
    // The moment to wake for the pass due at `deadline`, the last wake-up having been at
    // `lastWake`; a new burst starts there.
    std::uint64_t wakeFor(std::uint64_t deadline, std::uint64_t lastWake);

private:
    void changeAt(std::uint64_t at);
    void expect(std::uint64_t at);

    std::uint64_t lastChange_ = 0, lastInterval_ = 0, period_ = 0, lastKey_ = 0;
    std::array<std::uint64_t, 3> expected_{};  // 0: none
    bool changedInBurst_ = false;
};

}  // namespace vexel::platform
