#include <gtest/gtest.h>

#include <vector>

#include "engine/game_state.h"
#include "platform/crt.h"
#include "screen/sound_effects.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using SoundEffectTest = GameTest;

std::vector<unsigned> hertzOf(const std::vector<platform::Tone>& tones) {
    std::vector<unsigned> hertz;
    for (const auto& tone : tones) hertz.push_back(tone.hertz);
    return hertz;
}

TEST_F(SoundEffectTest, TheChirpRisesInSixSteps) {
    struct Case {
        std::uint8_t pitch;
        std::vector<unsigned> hertz;
    };
    const Case cases[] = {{210, {654, 678, 702, 726, 750, 774}}, {255, {789, 813, 837, 861, 885, 909}}};
    for (const Case& c : cases) {
        NoSound();
        const auto start = machine.millis();
        const std::size_t before = machine.tones().size();
        tickCounter = 4242;
        soundEffect(c.pitch);
        std::vector<platform::Tone> tones(machine.tones().begin() + static_cast<long>(before), machine.tones().end());
        EXPECT_EQ(hertzOf(tones), c.hertz);
        EXPECT_EQ(tones.front().startMillis - start, 12u);
        EXPECT_EQ(tones.back().startMillis - start, 72u);
        EXPECT_EQ(machine.millis() - start, 75u);
        EXPECT_FALSE(machine.toneSounding());
        EXPECT_EQ(tickCounter, 1000 / 13);
    }
}

TEST_F(SoundEffectTest, SlowMachinesGetATonePerPass) {
    ticksPerSecond = 100;
    soundEffect(10);
    EXPECT_EQ(hertzOf(machine.tones()), (std::vector<unsigned>{32, 34, 36, 38, 40, 42}));
    EXPECT_EQ(tickCounter, 7);
}

TEST_F(SoundEffectTest, VerySlowMachinesNeverDivideByZeroOrLoopForever) {
    for (std::uint16_t tps : {79, 26, 25, 13, 12, 0}) {
        ticksPerSecond = tps;
        const auto start = machine.millis();
        soundEffect(100);
        EXPECT_EQ(tickCounter, tps / 13) << tps;
        EXPECT_LE(machine.millis() - start, 6u) << tps;
        EXPECT_FALSE(machine.toneSounding());
    }
}

}  // namespace
}  // namespace vexel::testing
