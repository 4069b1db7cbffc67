#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "platform/backend/pacer.h"
#include "platform/crt/deadline_clock.h"
#include "platform/crt/key_buffer.h"
#include "platform/graphics/framebuffer.h"
#include "tests/files/picture_fixture.h"

namespace vexel::testing {
namespace {

using platform::Pacer;
using platform::passMicros;

// The real game on a machine of virtual time paced as the window paces it: a wait sleeps
// until the pacer's moment or a key's arrival, the passes in between run in a burst, and
// a frame shows what changed at the first wait after it once a frame has passed since
// the last. It counts the wake-ups and how late each change of the picture showed.
class PacedMachine final : public platform::Backend {
public:
    struct Figures {
        std::uint64_t wakeUps = 0;
        std::vector<std::uint64_t> lateness;  // of each change, from its pass's deadline
    };

    // `longestSleep`: the pacer's longest sleep through a steady pace, and the bursts the
    // deadline clock allows, as the backend says both.
    PacedMachine(std::uint64_t from, std::uint64_t to, std::uint64_t longestSleep)
        : pacer_(Pacer::frameMicros, longestSleep), longestSleep_(longestSleep), from_(from), to_(to) {}

    void type(std::uint8_t character, std::uint8_t scanCode, std::uint64_t atMillis) {
        keys_.push_back({character, scanCode, atMillis * 1000});
    }
    const Figures& figures() const { return figures_; }

    std::uint64_t nowMicros() override { return now_; }
    void sleepUntil(std::uint64_t deadline) override {
        pacer_.passEnds();
        notePending();
        if (now_ < deadline) {
            const bool keyDue = !keys_.empty() && keys_.front().arrivalMicros <= deadline;
            const std::uint64_t wake = pacer_.wakeFor(deadline, keyDue);
            if (pacer_.screenChanged()) show(std::max(now_, pacer_.nextFrame()), wake);
            std::uint64_t woke = wake;
            // A key wakes the machine at once; its pass may run up to a pass early.
            if (!keys_.empty() && keys_.front().arrivalMicros < wake)
                woke = std::max(keys_.front().arrivalMicros, deadline > passMicros ? deadline - passMicros : 0);
            woke = std::max(woke, now_);
            if (counting()) ++figures_.wakeUps;
            now_ = woke;
            pacer_.woke(now_, wake);
            if (pacer_.screenChanged()) show(std::max(now_, pacer_.nextFrame()), now_);
        }
        pacer_.passRuns(deadline, now_);
        release(deadline);
        if (now_ > to_) throw platform::ProgramClosed{};
    }
    void pollEvents() override { release(pacer_.deadline()); }
    void waitForKey() override {
        if (pacer_.screenChanged()) show(std::max(now_, pacer_.nextFrame()), ~0ULL);
        if (keys_.empty()) throw platform::ProgramClosed{};
        if (counting()) ++figures_.wakeUps;
        now_ = std::max(now_, keys_.front().arrivalMicros);
        release(now_);
        pacer_.resumedAt(now_);
    }
    void startTone(unsigned) override { pacer_.toneChanged(); }
    void stopTone() override { pacer_.toneStopped(); }
    platform::TimeOfDay timeOfDay() override {
        const std::uint64_t hundredths = pacer_.dueTime(now_) / 10'000 + 12 * 360'000;
        return {static_cast<std::uint16_t>(hundredths / 360'000 % 24), static_cast<std::uint16_t>(hundredths / 6000 % 60),
                static_cast<std::uint16_t>(hundredths / 100 % 60), static_cast<std::uint16_t>(hundredths % 100)};
    }
    std::uint64_t randomSeed() override { return 3; }
    std::uint64_t burstMicros() const override { return longestSleep_; }

private:
    bool counting() const { return now_ >= from_; }
    // The changes of the pass that just ended wait to be shown.
    void notePending() {
        const std::uint64_t generation = platform::framebuffer.generation();
        if (generation != generation_ && pacer_.deadline() >= from_) pending_.push_back(pacer_.deadline());
        generation_ = generation;
    }
    // A frame at `at`, if that comes before `until`.
    void show(std::uint64_t at, std::uint64_t until) {
        if (at > until) return;
        for (const std::uint64_t pass : pending_) figures_.lateness.push_back(at > pass ? at - pass : 0);
        pending_.clear();
        pacer_.shown(at);
    }
    void release(std::uint64_t upTo) {
        bool any = false;
        while (!keys_.empty() && keys_.front().arrivalMicros <= upTo) {
            platform::keyBuffer.push(keys_.front());
            keys_.pop_front();
            any = true;
        }
        if (any) pacer_.keyEntered(upTo);
    }

    Pacer pacer_;
    std::uint64_t longestSleep_;
    std::deque<platform::KeyStroke> keys_;
    std::vector<std::uint64_t> pending_;
    std::uint64_t now_ = 0, from_, to_, generation_ = 0;
    Figures figures_;
};

std::uint64_t percentile(std::vector<std::uint64_t> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

struct PacedRun {
    double wakeUpsASecond;
    std::uint64_t latest, p99;
};

// The whole program from the splash, with `keys` typed, measured from `from` to `to`.
PacedRun paced(std::uint64_t from, std::uint64_t to, const std::vector<std::pair<std::uint64_t, std::uint8_t>>& keys,
               std::uint64_t longestSleep = Pacer::quietMicros) {
    PacedMachine machine(from, to, longestSleep);
    platform::BackendScope scope(machine);
    machine.type(' ', 0x39, 5000);   // the splash
    for (const auto& [at, key] : keys) machine.type(key >= 0x40 ? 0 : key, key >= 0x40 ? key : 0, at);
    platform::runProgram(&mainProgram);
    const auto& figures = machine.figures();
    return {static_cast<double>(figures.wakeUps) * 1e6 / static_cast<double>(to - from), percentile(figures.lateness, 1.0),
            percentile(figures.lateness, 0.99)};
}

// Play as the window benchmark plays it, a key each half second (Left and Right in
// turn) for a minute, and standing still on the pause screen: the program wakes about as
// often as the picture changes (a row a second, the key's move and a look a frame after
// each, the chirp and the new piece now and then), and every change shows within a frame.
TEST_F(WholeRunTest, ThePacerWakesAboutAsOftenAsThePictureChanges) {
    std::vector<std::pair<std::uint64_t, std::uint8_t>> keys{{7000, '\r'}, {9000, 'x'}};
    for (std::uint64_t at = 10'000, n = 0; at < 72'000; at += 500, ++n) keys.push_back({at, n % 2 == 0 ? 0x4B : 0x4D});
    const PacedRun play = paced(12'000'000, 72'000'000, keys);
    EXPECT_LE(play.wakeUpsASecond, 8.0);
    EXPECT_LE(play.latest, Pacer::frameMicros + passMicros) << "a change shown late";

    std::vector<std::pair<std::uint64_t, std::uint8_t>> pause{{7000, '\r'}, {9000, 'x'}, {11'000, ' '}};
    const PacedRun paused = paced(13'000'000, 43'000'000, pause);
    EXPECT_LE(paused.wakeUpsASecond, 0.1) << "nothing moves on the pause screen";
    std::printf("play: %.1f wake-ups a second, changes shown at most %.1f ms late; paused: %.2f wake-ups a second\n",
                play.wakeUpsASecond, static_cast<double>(play.latest) / 1000, paused.wakeUpsASecond);
}

// The window sleeps through a steady pace (its deadline clock allows bursts as long):
// in play a row costs one wake-up, a key two (its arrival and a look a frame after its
// move), and the landing its look and its chirp; still every change shows within a
// frame once the pace is known, and the count-down still counts a thousand passes a second.
TEST_F(WholeRunTest, TheWindowWakesOnceARowWhileNothingElseMoves) {
    struct Case {
        const char* what;
        bool keys;
        double mostWakeUpsASecond;
    };
    for (const Case& c : {Case{"no keys", false, 2.8}, Case{"a key every half second", true, 6.8}}) {
        std::vector<std::pair<std::uint64_t, std::uint8_t>> keys{{7000, '\r'}, {9000, 'x'}};
        for (std::uint64_t at = 10'000, n = 0; c.keys && at < 72'000; at += 500, ++n)
            keys.push_back({at, n % 2 == 0 ? 0x4B : 0x4D});
        const PacedRun play = paced(20'000'000, 72'000'000, keys, Pacer::pacedSleepMicros);
        EXPECT_EQ(ticksPerSecond, 1000u) << c.what;
        EXPECT_LE(play.wakeUpsASecond, c.mostWakeUpsASecond) << c.what;
        EXPECT_LE(play.latest, Pacer::frameMicros + passMicros) << c.what << ": a change shown late";
        std::printf("%s: %.2f wake-ups a second, changes shown at most %.1f ms late\n", c.what, play.wakeUpsASecond,
                    static_cast<double>(play.latest) / 1000);
    }
}

}  // namespace
}  // namespace vexel::testing
