/*
 * Checks the chirp that soundEffect plays, first its tones and timing at several machine speeds,
 * then which pitches the game's events ask for. The machine keeps a growing list of tones, so a
 * test that plays several chirps notes the list's size beforehand and looks at what was added.
 * ticksPerSecond sets the number of passes in a chirp, and tickCounter is left at the last of
 * them. The event test turns the recorded tones back into pitches and compares whole sequences.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "engine/game_state.h"
#include "engine/locking.h"
#include "files/start_up.h"
#include "menus/game_end.h"
#include "menus/pause_screen.h"
#include "menus/start_menu.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/sound_effects.h"
#include "screen/well.h"
#include "tests/info_texts.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using SoundEffectTest = GameTest;

std::vector<unsigned> hertzOf(const std::deque<platform::Tone>& tones) {
    std::vector<unsigned> hertz;
    for (const auto& tone : tones) hertz.push_back(tone.hertz);
    return hertz;
}

TEST_F(SoundEffectTest, TheChirpRisesInSixSteps) {
    struct Case {
        std::uint8_t pitch;
        std::vector<unsigned> hertz;
    };
    // The first tone is 3 x 210 + 24 = 654 hertz and the next ones rise by 24. Pitch 255 is the
    // largest a byte holds, and its 789 shows that the product must not be cut to a byte.
    const Case cases[] = {{210, {654, 678, 702, 726, 750, 774}}, {255, {789, 813, 837, 861, 885, 909}}};
    for (const Case& c : cases) {
        NoSound();
        const auto start = machine.millis();
        const std::size_t before = machine.tones().size();
        // A value left from elsewhere; the check for 1000 / 13 = 76 below shows that the effect
        // sets the counter itself.
        tickCounter = 4242;
        soundEffect(c.pitch);
        std::deque<platform::Tone> tones(machine.tones().begin() + static_cast<long>(before), machine.tones().end());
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
    // At 100 ticks the tones are 2 hertz apart instead of 24: 3 x 10 + 2 = 32 up to 42. The
    // counter ends at 100 / 13 = 7.
    EXPECT_EQ(hertzOf(machine.tones()), (std::vector<unsigned>{32, 34, 36, 38, 40, 42}));
    EXPECT_EQ(tickCounter, 7);
}

TEST_F(SoundEffectTest, VerySlowMachinesNeverDivideByZeroOrLoopForever) {
    // The quotients by 13 are 6, 2, 1, 1, 0 and 0, so the list covers both sides of the steps at
    // 26 and 13, and a chirp with no passes at all.
    for (std::uint16_t tps : {79, 26, 25, 13, 12, 0}) {
        ticksPerSecond = tps;
        const auto start = machine.millis();
        soundEffect(100);
        EXPECT_EQ(tickCounter, tps / 13) << tps;
        EXPECT_LE(machine.millis() - start, 6u) << tps;
        EXPECT_FALSE(machine.toneSounding());
    }
}

// Every chirp starts at 3 x pitch + 24 hertz and has six tones (ticksPerSecond 1000).
std::vector<unsigned> chirpPitches(const std::deque<platform::Tone>& tones, std::size_t from) {
    std::vector<unsigned> pitches;
    // Reads the first tone of each group of six, so 654 gives (654 - 24) / 3 = 210. A chirp with a
    // tone too few or too many would shift the groups after it.
    for (std::size_t i = from; i < tones.size(); i += 6) pitches.push_back((tones[i].hertz - 24) / 3);
    return pitches;
}

TEST_F(SoundEffectTest, EachEventHasItsPitch) {
    auto repeated = [](unsigned pitch, int times) { return std::vector<unsigned>(times, pitch); };
    std::vector<unsigned> pause;
    // Twenty rising pitches, from 182 to 220.
    for (unsigned j = 1; j <= 20; ++j) pause.push_back(2 * j + 180);
    struct Case {
        const char* event;
        std::function<void()> play;
        std::vector<unsigned> pitches;
    };
    const Case cases[] = {
        {"the preview", [] { drawPreview(); }, {210}},
        {"the row flash",
         [] {
             for (int column = 2; column <= 10; ++column) board[column][20] = 3;
             currentType = pieceI;
             blockX = {0, 1, 1, 1, 1};
             blockY = {0, 17, 18, 19, 20};
             lockPiece();
         },
         repeated(200, 6)},
        {"the play screen and READY", [&] { machine.type("\rx"); startMenu(); }, {210, 210}},
        {"the well fill at game over", [&] { machine.type("x\x1B", machine.millis() + 10'000); gameEnd('o'); },
         repeated(255, 40)},
        {"a won game", [&] { machine.type("x\x1B", machine.millis() + 2000); gameEnd('b'); }, {150, 200, 250}},
        {"the pause animation",
         [&] {
             machine.type("THANKS_ALOT ");
             // The key is due after the animation, whose twenty chirps of 75 ms take 1.5 s. The
             // time is worked out when the case is played, not when the table is built.
             machine.type("x", machine.millis() + 2000);
             pauseScreen();
         },
         pause},
    };
    writeFile("vexel.his", [] {
        std::string table;
        for (int i = 0; i < 9; ++i) table += "60000 best\r\n";
        return table;
    }());
    useTestInfoTexts();
    for (const Case& c : cases) {
        // Graphics, settings and game are set up again for each case, because a case such as the
        // row flash leaves its own board and piece behind.
        int driver = vgaDriver, mode = vgaHiMode;
        InitGraph(driver, mode, " ");
        setRestingSettings();
        newGame();
        nextType = pieceO;
        soundOn = true;
        // Taken after the setup, so tones from earlier cases are not counted.
        const std::size_t before = machine.tones().size();
        c.play();
        EXPECT_EQ(chirpPitches(machine.tones(), before), c.pitches) << c.event;
    }
}

}  // namespace
}  // namespace vexel::testing
