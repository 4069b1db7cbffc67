/*
 * Drives the options screen with queued keys and checks the settings and pixels that result. Its
 * items form a ring from 0 to 10: right and down step forward, left and up step back, and OK is
 * item 10. Each optionsScreen() call starts at item 0 again, so every key sequence is counted from
 * there and has to end with Enter on OK, or the screen would wait for keys that never come.
 */
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "menus/options_screen.h"
#include "platform/graphics/graph.h"
#include "platform/crt/key_buffer.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using scan::down;
using scan::left;
using scan::right;
using scan::up;

class OptionsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
    }
    // Zero times queues nothing, which the last case of the level test relies on.
    void press(std::uint8_t scanCode, int times = 1) {
        for (int i = 0; i < times; ++i) machine.typeExtended(scanCode);
    }
    void enter() { machine.type("\r"); }
    // From item 0 to OK by going left, which wraps to item 10.
    void leave() {
        press(left);
        enter();
    }
};

TEST_F(OptionsTest, SoundAndGridToggleAndOnlyOkLeaves) {
    enter();             // item 0: sound
    press(right);
    enter();             // item 1: grid
    // Escape neither leaves nor moves: the two ups after it still count from item 1.
    machine.type("\x1B");
    press(up, 2);        // back over 0 to 10
    enter();
    optionsScreen();
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(gridOn);
    EXPECT_EQ(GetColor(), 15);
    // No key may be left over, which would mean that the screen closed before OK.
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u);
}

TEST_F(OptionsTest, AChoiceStartsAtColourOneAndPatternOne) {
    press(down, 4);  // item 4: the Z piece, type 3
    enter();
    // The colour choice opens at 1, so three rights give 4.
    press(right, 3);
    enter();         // colour 4
    // The pattern choice opens at 1 and wraps backwards to 11, its last value.
    press(left);
    enter();         // pattern 11, by wrapping
    press(left, 4);  // back to item 0, then 10
    press(left);
    enter();
    optionsScreen();
    EXPECT_EQ(pieceColor[3], 4);
    EXPECT_EQ(piecePattern[3], 11);
    // Item 2 is type 1, just as item 4 was type 3. The three Enters open it, take the first colour
    // and take the first pattern; three ups then go 1, 0, 10.
    press(down, 2);
    enter();
    enter();
    enter();
    press(up, 3);
    enter();
    optionsScreen();
    EXPECT_EQ(pieceColor[1], 1) << "Enter at once gives blue";
    EXPECT_EQ(piecePattern[1], 1);
}

// The lower bound fits one level per 500 points, starting at 1: 1499 gives 2 + 1 = 3, so level 3
// cannot go down, while 1500 gives 4, where three downs from 5 stop.
TEST_F(OptionsTest, TheLevelStaysBetweenTheScoresLevelAnd120) {
    struct Case {
        std::uint16_t score;
        std::uint8_t level;
        std::uint8_t key;
        int presses;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {1499, 3, down, 1, 3}, {1500, 5, down, 3, 4}, {0, 118, up, 5, 120}, {0, 1, up, 0, 1},
    };
    for (const Case& c : cases) {
        score = c.score;
        level = c.level;
        // A marker value, so that the recomputed interval shows even when the level ends where it
        // began.
        fallInterval = 1;
        press(left, 2);  // item 9
        enter();
        press(c.key, c.presses);
        enter();
        // Enter has closed the level choice, so right moves from item 9 to OK again.
        press(right);
        enter();
        optionsScreen();
        EXPECT_EQ(level, c.expected) << c.score << " " << int(c.level);
        EXPECT_EQ(fallInterval, fallIntervalFor(level)) << "recomputed even without a change";
    }
}

TEST_F(OptionsTest, BeforeAGameTheStartLevelIsRedAndDoesNothing) {
    level = 0;
    press(left, 2);
    bool looked = false;
    machine.onWaitForKey([&] {
        if (looked) return;
        looked = true;
        EXPECT_GT(countPixels(128, 428, 304, 442, 4), 0) << "START LEVEL in red";
    });
    // Enter opens nothing at level 0, so the next keys move the highlight: up to 8, down to 9,
    // right to OK.
    enter();
    press(up);
    press(down);
    press(right);
    enter();
    optionsScreen();
    EXPECT_TRUE(looked);
    EXPECT_EQ(level, 0);
}

TEST_F(OptionsTest, TheHighlightIsItsOwnEraser) {
    SetWriteMode(xorPut);
    SetColor(15);
    const std::vector<std::uint8_t> before(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    // The codes are consecutive characters: '0' to '9' for items 0 to 9, then ':', which follows
    // '9' in ASCII, for item 10.
    for (char code = '0'; code <= ':'; ++code) {
        toggleOptionHighlight(code);
        EXPECT_GT(countPixels(0, 0, 639, 479, 15), 0) << code;
        toggleOptionHighlight(code);
    }
    // One call past the last code is not undone by a second, so the comparison below also proves
    // that it draws nothing.
    toggleOptionHighlight(';');
    EXPECT_TRUE(std::equal(before.begin(), before.end(), platform::framebuffer.pixels().begin()));
    SetWriteMode(copyPut);
}

TEST_F(OptionsTest, GoldenOptionsPage) {
    pieceColor[pieceT] = 12;
    piecePattern[pieceT] = 7;
    press(down, 6);  // the T piece
    Layout page{
        {{{0, 0, 639, 479}, 15}, {{100, 20, 540, 460}, 15}, {{282, 175, 358, 229}, 15}},
        {{{1, 1, 638, 19}, 2}, {{1, 461, 638, 478}, 2}, {{1, 20, 99, 460}, 2}, {{541, 20, 638, 460}, 2},
         {{101, 21, 539, 29}, 0}, {{146, 100, 190, 144}, 3}, {{287, 100, 375, 122}, 4}, {{450, 100, 472, 144}, 1},
         {{428, 122, 450, 166}, 1}, {{146, 180, 168, 224}, 2}, {{168, 202, 190, 246}, 2}, {{428, 180, 494, 202}, 5},
         {{428, 202, 450, 224}, 5}, {{287, 260, 353, 282}, 14}, {{331, 282, 353, 304}, 14}, {{185, 380, 205, 400}, 3}},
        {{200, 50, "SOUND OFF", 2, 15, 0}, {440, 50, "GRID OFF", 2, 15, 0}, {216, 435, "START LEVEL", 2, 15, 0},
         {460, 435, "OK", 2, 15, 0}},
    };
    // The colour swatches are 25 pixels apart: colour 1 starts at x 147 and colour 14 at x 472.
    for (int c = 1; c <= 14; ++c) page.areas.push_back({{25 * c + 122, 350, 25 * c + 142, 370}, static_cast<std::uint8_t>(c)});
    bool looked = false;
    machine.onWaitForKey([&] {
        // Waits with keys still queued are skipped, so the look comes after the sixth down, with
        // the T highlighted. The callback then queues the keys that let the screen close.
        if (machine.scriptedKeysLeft() != 0) return;
        looked = true;
        EXPECT_TRUE(matchesGolden("options_screen"));
        EXPECT_TRUE(showsLayout(page));
        press(down, 4);  // on to OK
        enter();
    });
    optionsScreen();
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace vexel::testing
