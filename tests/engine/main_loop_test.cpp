#include <gtest/gtest.h>

#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/movement.h"
#include "screen/well.h"
#include "platform/crt.h"
#include "platform/key_buffer.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using platform::scan::del;
using platform::scan::home;

class MainLoopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
    }
    // A piece of the type at its spawn cells, as the loop starts its turn.
    void startPiece(std::uint8_t type) {
        currentType = type;
        spawnPiece();
        landed = false;
        rotation = 1;
        tickCounter = 1;
    }
    // The pass numbers, counted from the piece's creation, in which it moved down.
    std::vector<int> fallPasses(int passes) {
        std::vector<int> moves;
        for (int pass = 1; pass <= passes; ++pass) {
            const int before = blockY[4];
            onePass();
            if (blockY[4] != before) moves.push_back(pass);
        }
        return moves;
    }
};

TEST_F(MainLoopTest, GravityStepsComeEveryIntervalMinusOnePasses) {
    startPiece(pieceO);
    fallInterval = 5;
    EXPECT_EQ(fallPasses(14), (std::vector<int>{5, 9, 13}));
}

TEST_F(MainLoopTest, IntervalsOfTwoOrLessFallEveryPass) {
    const std::pair<std::uint16_t, std::vector<int>> cases[] = {{0, {1, 2, 3, 4}}, {1, {1, 2, 3, 4}}, {2, {2, 3, 4}}};
    for (const auto& [interval, passes] : cases) {
        startPiece(pieceO);
        fallInterval = interval;
        EXPECT_EQ(fallPasses(4), passes) << "interval " << interval;
    }
}

TEST_F(MainLoopTest, EachPassWaitsOneMillisecond) {
    startPiece(pieceO);
    fallInterval = 1000;
    fallPasses(100);
    EXPECT_EQ(machine.millis(), 100u);
}

struct KeyCase {
    const char* name;
    std::string keys;      // typed as characters
    std::uint8_t scanCode;  // an extended key instead, when not 0
    int dx, dy;
    std::uint8_t rotationAfter;
};

TEST_F(MainLoopTest, KeysMoveAndTurnThePieceWithOrWithoutThePrefix) {
    const KeyCase cases[] = {
        {"left arrow", "", 0x4B, -1, 0, 1}, {"plain K", "K", 0, -1, 0, 1},
        {"right arrow", "", 0x4D, +1, 0, 1}, {"plain M", "M", 0, +1, 0, 1},
        {"up arrow turns", "", 0x48, 0, 0, 2}, {"plain H turns", "H", 0, 0, 0, 2},
        {"lower-case k is no key", "k", 0, 0, 0, 1},
    };
    for (const KeyCase& c : cases) {
        startPiece(pieceT);
        fallInterval = 1000;
        for (int i = 0; i < 4; ++i) onePass();
        tickCounter = 1;
        blockY = {0, 5, 6, 6, 6};
        const int x = blockX[1];
        if (c.scanCode != 0)
            machine.typeExtended(c.scanCode, machine.millis());
        else
            machine.type(c.keys, machine.millis());
        onePass();
        EXPECT_EQ(rotation, c.rotationAfter) << c.name;
        if (c.rotationAfter == 1) {
            EXPECT_EQ(blockX[1], x + c.dx) << c.name;
        }
        EXPECT_FALSE(KeyPressed()) << c.name << ": the key was consumed";
    }
}

TEST_F(MainLoopTest, UpOnAnOPieceDoesNothing) {
    startPiece(pieceO);
    fallInterval = 1000;
    machine.typeExtended(0x48);
    onePass();
    EXPECT_EQ(rotation, 1);
    EXPECT_EQ(blockX[1], 5);
}

TEST_F(MainLoopTest, GridAndSoundTogglesIncludingHomeAndDelete) {
    startPiece(pieceO);
    fallInterval = 1000;
    machine.type("g");
    onePass();
    EXPECT_TRUE(gridOn);
    EXPECT_EQ(pixelAt(324, 20), 15) << "the grid is drawn at once";
    machine.typeExtended(home, machine.millis());
    onePass();
    EXPECT_FALSE(gridOn);
    machine.type("S", machine.millis());
    onePass();
    EXPECT_TRUE(soundOn);
    machine.typeExtended(del, machine.millis());
    onePass();
    EXPECT_FALSE(soundOn);
}

TEST_F(MainLoopTest, SoftDropFallsEverySixteenthOfASecondUntilItLands) {
    startPiece(pieceI);
    fallInterval = 1000;
    machine.typeExtended(0x50);
    onePass();
    EXPECT_TRUE(landed);
    EXPECT_EQ(board[5][20], pieceI) << "locked at the end of the drop";
    // 62 passes a row: row 0 to 20, and the failed move 62 passes after the last.
    EXPECT_EQ(machine.millis(), 1u + 62u * 21u);
}

TEST_F(MainLoopTest, SoftDropStopsAtAKeyAndLeavesItForTheNextPass) {
    startPiece(pieceI);
    fallInterval = 1000;
    machine.typeExtended(0x50);
    machine.type("M", 200);
    onePass();
    EXPECT_FALSE(landed);
    EXPECT_EQ(blockY[1], 3) << "rows at passes 62, 124 and 186";
    EXPECT_TRUE(KeyPressed());
    const int x = blockX[1];
    onePass();
    EXPECT_EQ(blockX[1], x + 1);
}

TEST_F(MainLoopTest, APieceThatRestsInRowOneEndsTheGame) {
    for (int column = 1; column <= 10; ++column) board[column][2] = 3;
    currentType = pieceI;
    fallInterval = 2;
    // The game-end screens: any key for the message, an empty name, Escape to leave.
    machine.type("x\r\x1B", 1'000'000);
    playPiece();
    EXPECT_EQ(board[5][1], 0) << "not stored";
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(readFile("vexel.his").substr(0, 5), "23 \r\n") << "the locked piece scored, the game ended";
}

TEST_F(MainLoopTest, AMenuThatEndsTheTurnSkipsTheGameOverTest) {
    for (int column = 1; column <= 10; ++column) board[column][2] = 3;
    currentType = pieceO;
    nextType = pieceT;
    fallInterval = 1000;
    machine.type("\x1B");           // the in-game menu
    machine.typeExtended(0x50);     // down to NEW GAME
    machine.type("\ry");
    playPiece();
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(board[1][2], 0) << "a new game";
    EXPECT_EQ(blockY[1], 3);
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u);
}

// Counts the passes of each piece's turn for a game without keys, as the main loop plays
// it, until the game would end.
std::vector<int> passesPerTurn() {
    std::vector<int> turns;
    currentType = pieceT;
    for (int piece = 0; piece < 30 && (turns.empty() || blockY[1] > 1); ++piece) {
        nextType = static_cast<std::uint8_t>(Random(7) + 1);
        drawPreview();
        spawnPiece();
        landed = false;
        rotation = 1;
        tickCounter = 1;
        int passes = 0;
        for (; !landed; ++passes) onePass();
        turns.push_back(passes);
        currentType = nextType;
    }
    return turns;
}

TEST_F(MainLoopTest, SoundDoesNotChangeThePaceOfTheGame) {
    machine.setSeed(11);
    Randomize();
    soundOn = false;
    const std::vector<int> silent = passesPerTurn();
    newGame();
    machine.setSeed(11);
    Randomize();
    soundOn = true;
    const std::vector<int> loud = passesPerTurn();
    EXPECT_GT(silent.size(), 3u);
    EXPECT_EQ(silent, loud);
    EXPECT_FALSE(machine.tones().empty());
}

}  // namespace
}  // namespace vexel::testing
