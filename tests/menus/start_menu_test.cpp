#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "files/saved_games.h"
#include "menus/start_menu.h"
#include "platform/crt.h"
#include "platform/graph.h"
#include "platform/key_buffer.h"
#include "screen/well.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using platform::scan::down;
using platform::scan::up;

class StartMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        infoText[1] = "   V E X E L   ";
    }
};

TEST_F(StartMenuTest, UpFromTheFirstItemIsExit) {
    machine.typeExtended(up);
    machine.type("\r");
    startMenu();
    EXPECT_TRUE(quitRequested);
    EXPECT_FALSE(graphicsOpen());
    EXPECT_EQ(level, 0);
}

TEST_F(StartMenuTest, LettersHAndPMoveOtherKeysDoNot) {
    machine.type("\x1B q");
    machine.type("PPPP");  // down four times: back on START NEW GAME
    machine.type("HP");
    machine.type("\r");    // START NEW GAME
    machine.type("x");     // READY ?
    startMenu();
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(graphicsOpen());
}

TEST_F(StartMenuTest, ReadyTakesBothCodesOfAnArrowAndGoLastsASecond) {
    machine.type("\r");
    machine.typeExtended(down, 5000);
    bool looked = false;
    machine.onWaitForKey([&] {
        looked = true;
        EXPECT_GT(countPixels(394, 216, 474, 232, 15), 0) << "READY in the well";
        machine.onWaitForKey(nullptr);
    });
    startMenu();
    EXPECT_TRUE(looked);
    EXPECT_GE(machine.millis(), 5000u + 1000u / 13 + 1000u) << "the chirp's wait and GO's second";
    EXPECT_FALSE(KeyPressed()) << "no code left behind";
    EXPECT_TRUE(allPixels(324, 20, 544, 460, 0)) << "GO is gone: the well is drawn";
}

TEST_F(StartMenuTest, OptionAndACancelledLoadDrawThePageAgainFromItemOne) {
    machine.typeExtended(down);
    machine.typeExtended(down);
    machine.type("\r");                 // OPTION
    machine.typeExtended(0x4B);
    machine.type("\r");                 // OK
    machine.typeExtended(down);
    machine.type("\r");                 // LOAD GAME, with a saved game
    machine.type("\x1B");               // cancelled
    machine.typeExtended(up);
    machine.type("\r");                 // from item 1, up is EXIT
    writeFile("vexel0.sav", formatSavedGame());
    startMenu();
    EXPECT_TRUE(quitRequested);
}

TEST_F(StartMenuTest, ALoadedGameStartsWithItsCounters) {
    score = 4321;
    level = 9;
    lines = 33;
    board[2][20] = 4;
    writeFile("vexel5.sav", formatSavedGame());
    newGame();
    machine.typeExtended(down);
    machine.type("\r");
    for (int i = 0; i < 5; ++i) machine.typeExtended(down);
    machine.type("\r");
    machine.type(" ");
    startMenu();
    EXPECT_EQ(score, 4321);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(lines, 33);
    EXPECT_TRUE(allPixels(cellLeft(2) + 1, cellTop(20) + 1, cellLeft(2) + 21, cellTop(20) + 21, pieceColor[4]));
}

TEST_F(StartMenuTest, StarsNeverFallNearTheBox) {
    machine.typeExtended(up, 30'000);
    machine.type("\r", 30'000);
    startMenu();
    ASSERT_TRUE(quitRequested);
    // The box (188, 115)-(442, 365) with a margin of nine pixels stays free of stars.
    EXPECT_TRUE(allPixels(179, 106, 187, 374, 0));
    EXPECT_TRUE(allPixels(443, 106, 451, 374, 0));
    EXPECT_TRUE(allPixels(179, 106, 451, 114, 0));
    EXPECT_TRUE(allPixels(179, 366, 451, 374, 0));
    const int dark = countPixels(1, 1, 638, 478, 0) - countPixels(179, 106, 451, 374, 0);
    EXPECT_LT(dark, 638 * 478 - 273 * 269 - 2000) << "thousands of stars in five thousand passes";
}

}  // namespace
}  // namespace vexel::testing
