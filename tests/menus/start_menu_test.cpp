#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "files/saved_game_file.h"
#include "menus/start_menu.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "platform/crt/key_buffer.h"
#include "screen/well.h"
#include "tests/info_texts.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using scan::down;
using scan::up;

class StartMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useTestInfoTexts();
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
    machine.typeExtended(scan::left);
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

// Twenty minutes of stars (about 200 000 passes) reach every column and every row of
// the allowed area, up to its edges (x 1 and 638, y 1 and 478 outside; x 178 and 452,
// y 105 and 375 beside the box), in every colour from 1 to 15; they never touch the
// screen's outline or the box with its margin of nine pixels.
TEST_F(StartMenuTest, StarsCoverTheWholeAllowedAreaAndNeverTheMargin) {
    machine.typeExtended(up, 1'200'000);
    machine.type("\r", 1'200'000);
    startMenu();
    ASSERT_TRUE(quitRequested);
    EXPECT_TRUE(allPixels(179, 106, 187, 374, 0));
    EXPECT_TRUE(allPixels(443, 106, 451, 374, 0));
    EXPECT_TRUE(allPixels(179, 106, 451, 114, 0));
    EXPECT_TRUE(allPixels(179, 366, 451, 374, 0));
    EXPECT_TRUE(allPixels(0, 0, 639, 0, 15) && allPixels(0, 479, 639, 479, 15) && allPixels(0, 0, 0, 479, 15) &&
                allPixels(639, 0, 639, 479, 15))
        << "the screen's outline";
    const auto starsIn = [](int x1, int y1, int x2, int y2) { return (x2 - x1 + 1) * (y2 - y1 + 1) - countPixels(x1, y1, x2, y2, 0); };
    // Every column and row, in the bands above and below the box and, beside the box,
    // in its rows too.
    for (int x = 1; x <= 638; ++x) {
        ASSERT_GT(starsIn(x, 1, x, 105) + starsIn(x, 375, x, 478), 0) << "column " << x << " above or below the box";
        if (x <= 178 || x >= 452) {
            ASSERT_GT(starsIn(x, 106, x, 374), 0) << "column " << x << " beside the box";
        }
    }
    for (int y = 1; y <= 478; ++y) {
        ASSERT_GT(starsIn(1, y, 178, y) + starsIn(452, y, 638, y), 0) << "row " << y << " left or right of the box";
        if (y <= 105 || y >= 375) {
            ASSERT_GT(starsIn(179, y, 451, y), 0) << "row " << y << " above or below the box";
        }
    }
    for (std::uint8_t colour = 1; colour <= 15; ++colour) EXPECT_GT(countPixels(1, 1, 638, 104, colour), 0) << int{colour};
}

// The four labels, each in light red when selected and yellow otherwise, on the green box.
::testing::AssertionResult labelsWithSelected(int selected) {
    const char* labels[] = {"START NEW GAME", "LOAD GAME", "OPTION", "EXIT"};
    for (int k = 1; k <= 4; ++k)
        if (auto shown = showsText(320, 115 + 50 * k, labels[k - 1], 2, k == selected ? 12 : 14, 2); !shown)
            return shown << " (item " << selected << " selected)";
    return ::testing::AssertionSuccess();
}

TEST_F(StartMenuTest, TheSelectedLabelIsLightRedAndALoadWithoutSavedGamesStartsOverOnItemOne) {
    // The page takes about 1.3 s to draw (its zoom), the dialog about 1.8 s and its notice 2 s.
    machine.typeExtended(down, 2000);
    machine.type("\r", 3000);        // LOAD GAME: no saved game
    machine.typeExtended(down, 10'000);
    machine.typeExtended(up, 11'000);
    machine.type("\r", 12'000);      // from item 1 again: START NEW GAME
    machine.type("x", 13'000);       // READY ?
    std::vector<std::pair<std::uint64_t, int>> looks = {
        {1800, 1}, {2500, 2}, {9500, 1}, {10'500, 2}, {11'500, 1}};
    machine.setTimeLimit(60'000);
    machine.onSleep([&] {
        if (looks.empty() || machine.millis() < looks.front().first) return;
        EXPECT_TRUE(labelsWithSelected(looks.front().second)) << "at " << machine.millis() << " ms";
        looks.erase(looks.begin());
    });
    startMenu();
    EXPECT_TRUE(looks.empty());
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(level, 1) << "a new game";
}

}  // namespace
}  // namespace vexel::testing
