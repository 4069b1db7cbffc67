#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/crt/crt.h"
#include "platform/crt/deadline_clock.h"
#include "platform/crt/random.h"
#include "platform/crt/tone_generator.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using platform::DeadlineClock;

TEST(DeadlineClockTest, WaitsEndAFixedTimeAfterThePreviousDeadline) {
    DeadlineClock clock;
    clock.restartAt(1000);
    EXPECT_EQ(clock.next(1000, 1000), 2000u);
    EXPECT_EQ(clock.next(2700, 1000), 3000u) << "work between waits does not stretch the pass";
    EXPECT_EQ(clock.next(3900, 1000), 4000u);
    EXPECT_EQ(clock.next(4100, 1000), 5000u) << "a late pass is made up by the next";
}

TEST(DeadlineClockTest, TheFirstWaitStartsTheClock) {
    // The first wait comes within the lag allowed, yet the passes start from it, not
    // from the clock's zero.
    DeadlineClock clock;
    EXPECT_EQ(clock.next(30'000, 1000), 31'000u);
    DeadlineClock web;
    web.startAgainFor(1, 200'000);
    EXPECT_EQ(web.next(245'000, 1000), 246'000u);
    EXPECT_EQ(web.next(400'000, 1000), 247'000u) << "a burst's lag is allowed";
}

// A replay four times as fast on a backend that runs bursts: the burst's lag, in the
// replay's time, is four times as long.
TEST(DeadlineClockTest, AFastReplayOnABurstingBackendKeepsItsBursts) {
    DeadlineClock clock;
    clock.startAgainFor(4, 500'000);
    EXPECT_EQ(clock.next(1'000, 1000), 2'000u);
    EXPECT_EQ(clock.next(2'000'000, 1000), 3'000u) << "2 s of replay is half a second's burst";
    EXPECT_EQ(clock.next(5'000'000, 1000), 5'001'000u) << "more is behind";
}

// A replay eight times as fast ends and the game starts again on the same clock, as in
// the page: the replay's deadlines lay in its own time, eight times ahead of the
// machine's, and the first wait after it lasts its length, not the difference.
TEST(DeadlineClockTest, TheFirstWaitAtAnotherSpeedStartsTheClockAgain) {
    DeadlineClock clock;
    clock.startAgainFor(8, 0);
    clock.next(8'000, 1000);
    EXPECT_EQ(clock.next(4'000'000 * 8, 1000), 32'001'000u);
    clock.startAgainFor(1, 0);
    EXPECT_EQ(clock.next(4'000'100, 1000), 4'001'100u);
}

TEST(DeadlineClockTest, AFarBehindDeadlineStartsAgainFromNow) {
    DeadlineClock clock;
    clock.restartAt(0);
    EXPECT_EQ(clock.next(10'000'000, 1000), 10'001'000u) << "no burst of catching up";
}

using ClockTest = PlatformTest;

TEST_F(ClockTest, DelayMovesVirtualTimeAndZeroReturnsAtOnce) {
    Delay(0);
    EXPECT_EQ(machine.millis(), 0u);
    for (int i = 0; i < 1000; ++i) Delay(1);
    EXPECT_EQ(machine.millis(), 1000u);
    Delay(250);
    EXPECT_EQ(machine.millis(), 1250u);
}

TEST_F(ClockTest, TimeOfDayFollowsTheClock) {
    machine.setClockStart({23, 59, 59, 50});
    Delay(600);
    std::uint16_t hour, minute, second, hundredths;
    GetTime(hour, minute, second, hundredths);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(hundredths, 10);
}

TEST_F(ClockTest, SoundAt18HertzOrBelowIsIgnored) {
    Sound(18);
    EXPECT_FALSE(machine.toneSounding());
    Sound(19);
    Delay(5);
    Sound(440);
    Delay(3);
    NoSound();
    ASSERT_EQ(machine.tones().size(), 2u);
    EXPECT_EQ(machine.tones()[0].hertz, 19u);
    EXPECT_EQ(machine.tones()[0].endMillis, 5u);
    EXPECT_EQ(machine.tones()[1].startMillis, 5u);
    EXPECT_EQ(machine.tones()[1].endMillis, 8u);
    EXPECT_FALSE(machine.toneSounding());
}

TEST(RandomTest, SeededSequencesRepeat) {
    platform::RandomSource a, b;
    a.seed(99);
    b.seed(99);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.below(1000), b.below(1000));
    EXPECT_EQ(a.below(0), 0u);
    EXPECT_EQ(a.below(1), 0u);
}

TEST(RandomTest, ResultsAreInRangeAndEvenlySpread) {
    platform::RandomSource source;
    source.seed(5);
    std::vector<int> counts(7);
    constexpr int draws = 70'000;
    for (int i = 0; i < draws; ++i) {
        const auto value = source.below(7);
        ASSERT_LT(value, 7u);
        ++counts[value];
    }
    for (int count : counts) EXPECT_NEAR(count, draws / 7, 400);
}

TEST(ToneGeneratorTest, FrequencyIsWhatTheTimerDivisorGives) {
    EXPECT_DOUBLE_EQ(platform::ToneGenerator::speakerFrequency(1000), 1193182.0 / 1193);
    EXPECT_DOUBLE_EQ(platform::ToneGenerator::speakerFrequency(654), 1193182.0 / 1824);
}

TEST(ToneGeneratorTest, StartsAndStopsWithoutAClick) {
    platform::ToneGenerator tone;
    std::vector<float> samples(4800);
    tone.start(440);
    tone.render(samples.data(), samples.size(), 48000);
    float loudest = 0, biggestFirstStep = std::abs(samples[0]);
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_NEAR(loudest, platform::ToneGenerator::amplitude, 1e-6);
    EXPECT_LT(biggestFirstStep, 0.01f) << "fades in";
    tone.stop();
    tone.render(samples.data(), samples.size(), 48000);
    EXPECT_LT(std::abs(samples[0]), platform::ToneGenerator::amplitude);
    EXPECT_EQ(samples[200], 0.0f) << "silent after the fade";
}

TEST(ToneGeneratorTest, PhaseRunsOnAcrossFrequencyChanges) {
    platform::ToneGenerator tone;
    std::vector<float> first(2000), second(2000);
    tone.start(500);
    tone.render(first.data(), first.size(), 48000);
    tone.start(520);
    tone.render(second.data(), second.size(), 48000);
    // At 500 Hz a half period is 48 samples: the last run of equal signs before the
    // change and the first after it together make at most one half period.
    int tail = 0, head = 0;
    while (tail < 200 && (first[first.size() - 1 - tail] > 0) == (first.back() > 0)) ++tail;
    while (head < 200 && (second[head] > 0) == (first.back() > 0)) ++head;
    EXPECT_LE(tail + head, 48);
}

}  // namespace
}  // namespace vexel::testing
