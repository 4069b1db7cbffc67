/*
 * Drives the in-game menu with keys queued in advance and then checks the globals, files and
 * pixels it leaves. The fixture sets up a game in progress, with one settled cell and a falling
 * piece, so a test can tell a resumed turn from an abandoned one. Keys have to be queued before
 * gameMenu(), because the call returns only once the menu closes. What the menu shows while open
 * is therefore read inside onWaitForKey callbacks, which must also be installed first.
 */
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "files/saved_game_file.h"
#include "menus/game_menu.h"
#include "platform/graphics/graph.h"
#include "platform/crt/key_buffer.h"
#include "screen/play_screen.h"
#include "screen/well.h"
#include "tests/info_texts.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using scan::down;
using scan::up;

class GameMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
        useTestInfoTexts();
        score = 800;
        board[3][20] = 2;
        currentType = pieceT;
        // Blocks are numbered from 1, so element 0 is only filler. The T has block 1 at column 5,
        // row 9, and the other three in row 10, clear of the settled cell at column 3, row 20.
        blockX = {0, 5, 4, 5, 6};
        blockY = {0, 9, 10, 10, 10};
        nextType = pieceO;
        drawPlayScreen();
        drawWell('f');
        drawWell('n');
    }
    // Counts from CONTINUE, item 1, where the menu opens: choose(4) queues three downs and Enter.
    // It only queues keys, so it must come before gameMenu() and before the keys for the chosen
    // item's own dialog.
    void choose(int item) {
        for (int i = 1; i < item; ++i) machine.typeExtended(down);
        machine.type("\r");
    }
};

TEST_F(GameMenuTest, ContinueRedrawsThePlayScreenWithThePiece) {
    bool looked = false;
    machine.onWaitForKey([&] {
        // The callback runs at each wait for a key; the flag limits the checks to the first one,
        // and the last EXPECT_TRUE proves that it happened.
        if (looked) return;
        looked = true;
        EXPECT_EQ(pixelAt(320, 2), 1) << "the blue page";
        // This is the top left corner of item 1's highlight: 255 + 30 * 1 = 285.
        EXPECT_EQ(pixelAt(50, 285), 12) << "CONTINUE highlighted";
        EXPECT_GT(countPixels(66, 292, 234, 308, 7), 0) << "labels in light grey";
    });
    choose(1);
    gameMenu();
    EXPECT_TRUE(looked);
    // landed still false means the same piece goes on falling after the menu.
    EXPECT_FALSE(landed);
    EXPECT_EQ(pixelAt(cellLeft(5) + 5, cellTop(9) + 5), 6) << "the falling piece is drawn again";
    // A settled cell stores a piece type, which pieceColor turns into the colour on screen.
    EXPECT_EQ(pixelAt(cellLeft(3) + 5, cellTop(20) + 5), pieceColor[2]);
}

TEST_F(GameMenuTest, UpFromContinueIsExitGameAndNoKeepsTheMenu) {
    machine.typeExtended(up);
    // Going up from item 1 wraps to item 6, so this Enter asks the exit question.
    machine.type("\r");
    machine.type("xN");            // not an answer, then no
    machine.type("\r");            // the highlight stayed on EXIT GAME
    machine.type("Y");
    gameMenu();
    EXPECT_TRUE(quitRequested);
    // An empty script shows that the refused x and the N were both read, and that the second Enter
    // asked again before Y.
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u);
    EXPECT_GT(countPixels(379, 232, 571, 248, 15), 0) << "the question is still on the screen";
}

TEST_F(GameMenuTest, NewGameEndsTheTurnWithoutLockingThePiece) {
    choose(2);
    // A small y is accepted here, a capital Y in the exit test.
    machine.type("y");
    gameMenu();
    EXPECT_EQ(score, 0);
    EXPECT_EQ(board[3][20], 0);
    // landed ends the turn in progress, while block 1 has gone from row 9 to row 3, so the old
    // position cannot be used again.
    EXPECT_TRUE(landed);
    EXPECT_EQ(blockY[1], 3);
    EXPECT_EQ(pixelAt(cellLeft(5) + 5, cellTop(9) + 5), 0) << "the abandoned piece is not drawn";
}

TEST_F(GameMenuTest, SaveGameShowsItsNoticeAndKeepsTheMenuOnTheSameItem) {
    choose(5);
    machine.type("\r");  // slot 0
    machine.typeExtended(up);
    machine.typeExtended(up);
    machine.typeExtended(up);
    machine.typeExtended(up);
    machine.type("\r");  // from SAVE GAME up four: CONTINUE
    const auto start = machine.millis();
    gameMenu();
    // The clock is read before and after the whole menu run, so the notice must account for at
    // least 2000 ms of it.
    EXPECT_GE(machine.millis() - start, 2000u) << "Game Saved for two seconds";
    // The score is the first field of the file, followed by a space.
    EXPECT_EQ(readFile("vexel0.sav").substr(0, 4), "800 ");
    EXPECT_FALSE(landed);
}

TEST_F(GameMenuTest, LoadGameTakesTheSavedGameAndDropsThePiece) {
    score = 5000;
    level = 11;
    writeFile("vexel4.sav", formatSavedGame());
    // The file already holds 5000; putting the score back to 800 means that 5000 can only return
    // by loading.
    score = 800;
    choose(4);
    // The slot list starts at slot 0, so four downs reach the slot stored in vexel4.sav.
    for (int i = 0; i < 4; ++i) machine.typeExtended(down);
    machine.type("\r");
    gameMenu();
    EXPECT_EQ(score, 5000);
    EXPECT_EQ(level, 11);
    EXPECT_TRUE(landed);
    EXPECT_EQ(blockY[1], 3);
}

TEST_F(GameMenuTest, OptionsChangesShowWhenTheMenuCloses) {
    choose(3);
    machine.typeExtended(scan::right);
    machine.type("\r");          // grid on
    // From the grid item, 1, two lefts go to 0 and then wrap to OK, item 10.
    machine.typeExtended(scan::left);
    machine.typeExtended(scan::left);
    machine.type("\r");          // OK
    machine.typeExtended(up);
    machine.typeExtended(up);
    machine.type("\r");          // from OPTION up two: CONTINUE
    gameMenu();
    EXPECT_TRUE(gridOn);
    // The left edge of an empty cell away from the piece turns white only if closing the menu
    // redraws the well with the new setting.
    EXPECT_EQ(pixelAt(cellLeft(8), cellTop(3) + 5), 15) << "the grid is drawn";
}

TEST_F(GameMenuTest, ContinueResumesTheGravityCountWhereItWas) {
    // An arbitrary count that a reset to zero would reveal.
    tickCounter = 321;
    choose(1);
    gameMenu();
    EXPECT_EQ(tickCounter, 321);
}

// The menu page's panels, key caps, texts and the first item's highlight, from their
// coordinates.
const Layout menuPageLayout{
    {{{0, 0, 639, 479}, 15}, {{5, 5, 634, 474}, 15}, {{50, 50, 250, 250}, 15}, {{350, 50, 600, 430}, 15},
     {{125, 120, 175, 170}, 11}, {{70, 175, 120, 225}, 11}, {{125, 175, 175, 225}, 11}, {{180, 175, 230, 225}, 11},
     {{50, 285, 250, 315}, 12}},
    {{{1, 1, 638, 4}, 1}, {{1, 475, 638, 478}, 1}, {{51, 51, 249, 70}, 2}, {{351, 51, 599, 70}, 0},
     {{126, 159, 174, 169}, 5}, {{71, 176, 119, 190}, 5}},
    {{150, 85, "CONTROL KEY", 2, 11, 2},
     {150, 145, "\x1E", 2, 11, 5},
     {95, 200, "\x11", 2, 11, 5},
     {150, 200, "\x1F", 2, 11, 5},
     {205, 200, "\x10", 2, 11, 5},
     {150, 128, "ROTATE", 1, 15, 5},
     {95, 218, "LEFT", 1, 15, 5},
     {150, 218, "DOWN", 1, 15, 5},
     {205, 218, "RIGHT", 1, 15, 5},
     {380, 85, "HOT KEYS", 1, 15, 0, Justify::left},
     {380, 95, "========", 1, 15, 0, Justify::left},
     {380, 125, "G     - TURN GRID ON/OFF", 1, 15, 0, Justify::left},
     {380, 145, "S     - TURN SOUND ON/OFF", 1, 15, 0, Justify::left},
     {380, 165, "SPACE - PAUSE", 1, 15, 0, Justify::left},
     {420, 410, "Built by team ", 1, 15, 0, Justify::left},
     {540, 410, "Bricks", 1, 15, 0, Justify::left},
     {475, 280, "Version 1.0", 1, 15, 0},
     {475, 340, "   V E X E L   ", 1, 15, 0},
     {150, 300, "CONTINUE", 2, 7, 1},
     {150, 330, "NEW GAME", 2, 7, 1},
     {150, 360, "OPTION", 2, 7, 1},
     {150, 390, "LOAD GAME", 2, 7, 1},
     {150, 420, "SAVE GAME", 2, 7, 1},
     {150, 450, "EXIT GAME", 2, 7, 1}},
};

TEST_F(GameMenuTest, GoldenMenuPage) {
    bool looked = false;
    machine.onWaitForKey([&] {
        looked = true;
        EXPECT_TRUE(matchesGolden("game_menu"));
        EXPECT_TRUE(showsLayout(menuPageLayout));
        // The callback removes itself after one look, so the page is compared only before the
        // first key.
        machine.onWaitForKey(nullptr);
    });
    choose(1);
    gameMenu();
    EXPECT_TRUE(looked);
}

// The item whose highlight rectangle (50, 255 + 30k)-(250, 285 + 30k) stands in light
// red while the side edges of every other item's rectangle are the blue of the page; 0
// when that is not so. Neighbouring rectangles share their top and bottom edges.
int highlightedItem() {
    int found = 0;
    for (int k = 1; k <= 6; ++k) {
        // Item 1 spans rows 285 to 315 and item 2 rows 315 to 345, so both own row 315.
        const int top = 255 + 30 * k, bottom = 285 + 30 * k;
        const bool red = allPixels(50, top, 250, top, 12) && allPixels(50, bottom, 250, bottom, 12) &&
                         allPixels(50, top, 50, bottom, 12) && allPixels(250, top, 250, bottom, 12);
        // The corners are left out: when item 1 is red, its bottom edge colours the top corners of
        // item 2, which would otherwise fail as not blue.
        const bool blue = allPixels(50, top + 1, 50, bottom - 1, 1) && allPixels(250, top + 1, 250, bottom - 1, 1);
        // A second red rectangle turns found into -1, and it stays negative, so two highlights are
        // reported as 0 and not as the later item.
        if (red) found = found == 0 ? k : -1;
        else if (!blue) return 0;
    }
    return found < 0 ? 0 : found;
}

TEST_F(GameMenuTest, TheHighlightWalksEveryItemWithArrowsAndLettersAndIgnoresEscape) {
    // One key a second, so the menu waits before each and the screen can be read.
    const std::uint8_t keys[] = {0, 'P', 0, 'P', 'P', 0x1B, 'P', 0, 'H', 'P', 'P', '\r'};
    const bool extended[] = {true, false, true, false, false, false, false, true, false, false, false, false};
    for (int i = 0; i < 12; ++i) {
        if (extended[i])
            machine.typeExtended(keys[i] == 0 && i == 7 ? up : down, 1000 * (i + 1));
        else
            machine.type(std::string(1, static_cast<char>(keys[i])), 1000 * (i + 1));
    }
    std::vector<int> seen;
    // Each entry is the highlight before the key of the same index is read, so twelve keys give
    // twelve entries and the first is the opening state.
    machine.onWaitForKey([&] { seen.push_back(highlightedItem()); });
    gameMenu();
    // Down, P, down, P, P to EXIT GAME; Escape does nothing; P wraps to CONTINUE; up wraps
    // back; H up; P, P wraps; Enter on CONTINUE.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 1, 6, 5, 6, 1}));
    EXPECT_FALSE(quitRequested);
}

}  // namespace
}  // namespace vexel::testing
