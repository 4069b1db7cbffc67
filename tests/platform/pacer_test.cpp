#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/crt/deadline_clock.h"
#include "platform/backend/pacer.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::testing {
namespace {

using platform::passMicros;
using platform::Pacer;

// A page's game run for some seconds of passes on the planner: each pass sleeps until the
// wake-up the planner names, the passes in between run at once, and a change the game
// makes after a pass is shown at the end of the burst that ran the pass.
struct PageRun {
    std::vector<std::uint64_t> lateness;  // how long after its pass each change showed
    std::uint64_t wakeUps = 0;
};

PageRun runPage(int seconds, const std::function<bool(std::uint64_t pass)>& changesAfter,
                const std::vector<std::uint64_t>& keyPasses = {}) {
    platform::graphicsShown = true;
    Pacer pacer;
    PageRun run;
    std::uint64_t now = 1000;
    pacer.woke(now, now);
    for (std::uint64_t pass = 1; pass <= static_cast<std::uint64_t>(seconds) * 1000; ++pass) {
        const std::uint64_t deadline = 1000 + pass * passMicros;
        pacer.passEnds();
        if (now < deadline) {
            const std::uint64_t lastWake = pacer.lastWake();
            now = pacer.wakeFor(deadline, false);
            EXPECT_GE(now, deadline) << "a pass never ends before its deadline";
            EXPECT_GE(now, lastWake + Pacer::frameMicros) << "at most a wake-up a frame";
            // A key coming while the page sleeps wakes it at once.
            for (const std::uint64_t key : keyPasses)
                if (key >= pass && 1000 + key * passMicros < now) now = 1000 + key * passMicros;
            pacer.woke(now, now);
            ++run.wakeUps;
        }
        pacer.passRuns(deadline, now);
        if (std::find(keyPasses.begin(), keyPasses.end(), pass) != keyPasses.end()) pacer.keyEntered(deadline);
        if (changesAfter(pass)) {
            platform::framebuffer.touch();
            run.lateness.push_back(now - deadline);
        }
    }
    platform::graphicsShown = false;
    return run;
}

struct Pattern {
    std::string what;
    std::function<bool(std::uint64_t)> changesAfter;
    std::size_t settled;  // changes after which every later one shows within `latest`
    std::uint64_t latest;
    std::uint64_t mostWakeUpsASecond;
};

TEST(PacerTest, ChangesShowInTimeWithFewWakeUps) {
    // Standing still, the page wakes only `quietMicros` apart; a foreseen change costs
    // its own wake-up and one look a frame after it.
    constexpr std::uint64_t quietWakeUps = 1'000'000 / Pacer::quietMicros;
    const std::vector<Pattern> patterns = {
        {"nothing changes", [](std::uint64_t) { return false; }, 0, 0, quietWakeUps},
        {"a row a second: foreseen at its very pass", [](std::uint64_t pass) { return pass % 1000 == 0; }, 3, 0,
         quietWakeUps + 1},
        {"a row every 731 passes", [](std::uint64_t pass) { return pass % 731 == 0; }, 3, 0, quietWakeUps + 2},
        {"a dot every 6 passes: a frame apart", [](std::uint64_t pass) { return pass % 6 == 0; },
         Pacer::quietMicros / (6 * passMicros) + 2,
         Pacer::frameMicros + passMicros, 61},
        {"changes at no steady pace: at most quiet late", [](std::uint64_t pass) { return pass * pass % 997 == 3; },
         0, Pacer::quietMicros, 40},
    };
    for (const Pattern& pattern : patterns) {
        const PageRun run = runPage(20, pattern.changesAfter);
        for (std::size_t i = 0; i < run.lateness.size(); ++i) {
            EXPECT_LE(run.lateness[i], Pacer::quietMicros) << pattern.what << ", change " << i;
            if (i >= pattern.settled) {
                EXPECT_LE(run.lateness[i], pattern.latest) << pattern.what << ", change " << i;
            }
        }
        EXPECT_LE(run.wakeUps, 20 * pattern.mostWakeUpsASecond + 3) << pattern.what << " (3 to learn the pace)";
    }
}

TEST(PacerTest, APeriodThatChangesIsFollowedFromItsSecondRow) {
    // A new level: the rows come every 1000 passes, then every 700.
    const PageRun run = runPage(20, [](std::uint64_t pass) {
        return pass <= 10'000 ? pass % 1000 == 0 : (pass - 10'000) % 700 == 0;
    });
    ASSERT_GT(run.lateness.size(), 14u);
    EXPECT_LE(run.lateness[10], Pacer::quietMicros) << "the first row at the new pace is not foreseen";
    for (std::size_t i = 11; i < run.lateness.size(); ++i) EXPECT_EQ(run.lateness[i], 0u) << "row " << i;
}

TEST(PacerTest, AfterAKeyThePageWakesAFrameApartForAWhile) {
    // The key's own change shows at once (the key wakes the page); a change that follows
    // it some passes later, as the first step of a drop, shows within a frame.
    const PageRun run = runPage(5, [](std::uint64_t pass) { return pass == 2040; }, {2000});
    ASSERT_EQ(run.lateness.size(), 1u);
    EXPECT_LE(run.lateness[0], Pacer::frameMicros);
}

TEST(PacerTest, AWaitOfSeveralPassesEndsAtItsDeadline) {
    // Rows that flash in silence: a change, then the game's own pause of 77 passes before
    // the next; the program wakes at its end, not a quiet look later.
    platform::graphicsShown = true;
    Pacer pacer;
    pacer.woke(1000, 1000);
    pacer.passRuns(2000, 2000);
    platform::framebuffer.touch();
    pacer.passEnds();
    EXPECT_EQ(pacer.wakeFor(2000 + 77 * passMicros, false), 2000 + 77 * passMicros);
    platform::graphicsShown = false;
}

TEST(PacerTest, AStepOnThePaceThatDrawsAsMuchAsTheLastIsNotLookedAtAgain) {
    // A row a second, each drawn in the same 8 steps, then a landing that draws 20: once
    // the pace is known a row costs its own wake-up alone, the landing a look a frame later.
    platform::graphicsShown = true;
    Pacer pacer(Pacer::frameMicros, Pacer::pacedSleepMicros);
    std::uint64_t now = 1000;
    std::vector<std::uint64_t> wakes;
    pacer.woke(now, now);
    for (std::uint64_t pass = 1; pass <= 6000; ++pass) {
        const std::uint64_t deadline = 1000 + pass * passMicros;
        pacer.passEnds();
        if (now < deadline) {
            now = pacer.wakeFor(deadline, false);
            pacer.woke(now, now);
            wakes.push_back(now);
        }
        pacer.passRuns(deadline, now);
        if (pass % 1000 == 0)
            for (int step = 0; step < (pass == 5000 ? 20 : 8); ++step) platform::framebuffer.touch();
    }
    platform::graphicsShown = false;
    const auto wakesIn = [&](std::uint64_t from, std::uint64_t to) {
        return std::count_if(wakes.begin(), wakes.end(), [&](std::uint64_t at) { return at >= from && at < to; });
    };
    EXPECT_EQ(wakesIn(4'001'000, 5'001'000), 1) << "the fourth row alone: no look after it, no quiet look";
    EXPECT_EQ(wakesIn(5'001'000, 5'001'000 + Pacer::frameMicros + passMicros), 2) << "the landing and its look";
}

TEST(PacerTest, AKeysOwnChangeIsShownWithoutWaitingForTheNextFrame) {
    // A row was just shown; a change the game makes by itself waits for the next frame,
    // the move of a key that comes a pass later goes at once.
    platform::graphicsShown = true;
    Pacer pacer;
    pacer.woke(1000, 1000);
    pacer.passRuns(2000, 2000);
    platform::framebuffer.touch();
    pacer.passEnds();
    pacer.shown(2000);
    pacer.passRuns(3000, 3000);
    platform::framebuffer.touch();
    pacer.passEnds();
    EXPECT_FALSE(pacer.frameDue(3000)) << "the game's own change";
    pacer.shown(2000 + Pacer::frameMicros);
    pacer.passRuns(4000 + Pacer::frameMicros, 4000 + Pacer::frameMicros);
    pacer.keyEntered(4000 + Pacer::frameMicros);
    platform::framebuffer.touch();
    pacer.passEnds();
    EXPECT_TRUE(pacer.frameDue(4000 + Pacer::frameMicros)) << "the key's move";
    platform::graphicsShown = false;
}

}  // namespace
}  // namespace vexel::testing
