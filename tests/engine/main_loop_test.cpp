#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/movement.h"
#include "files/start_up.h"
#include "screen/well.h"
#include "platform/crt/crt.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graph.h"
#include "platform/crt/key_buffer.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using scan::del;
using scan::home;

class MainLoopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
    }
    // A piece of the type at its spawn cells, as the loop starts its turn.
    void startPiece(std::uint8_t type) {
        currentType = type;
        beginPiece();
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
    const auto start = machine.millis();
    fallPasses(100);
    EXPECT_EQ(machine.millis() - start, 100u);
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
    blockY = {0, 5, 5, 6, 6};
    drawWell('n');
    const int pieceX = cellLeft(blockX[1]) + 11, pieceY = cellTop(5) + 11;
    machine.type("g");
    onePass();
    EXPECT_TRUE(gridOn);
    EXPECT_EQ(pixelAt(324, 20), 15) << "the grid is drawn at once";
    EXPECT_EQ(pixelAt(pieceX, pieceY), pieceColor[pieceO]) << "and the falling piece over it";
    machine.typeExtended(home, machine.millis());
    onePass();
    EXPECT_FALSE(gridOn);
    EXPECT_EQ(pixelAt(324, 20), 0);
    EXPECT_EQ(pixelAt(pieceX, pieceY), pieceColor[pieceO]);
    // The sound's switch draws nothing: the falling piece, the well and the counters stay.
    const std::vector<std::uint8_t> shown(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    auto unchanged = [&] { return std::equal(shown.begin(), shown.end(), platform::framebuffer.pixels().begin()); };
    machine.type("S", machine.millis());
    onePass();
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(unchanged()) << "S";
    machine.typeExtended(del, machine.millis());
    onePass();
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(unchanged()) << "Delete";
    machine.type("s", machine.millis());
    onePass();
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(unchanged()) << "s";
}

TEST_F(MainLoopTest, SoftDropFallsEverySixteenthOfASecondUntilItLands) {
    startPiece(pieceI);
    fallInterval = 1000;
    const auto start = machine.millis();
    machine.typeExtended(0x50, start);
    onePass();
    EXPECT_TRUE(landed);
    EXPECT_EQ(board[5][20], pieceI) << "locked at the end of the drop";
    // 62 passes a row: row 0 to 20, and the failed move 62 passes after the last.
    EXPECT_EQ(machine.millis() - start, 1u + 62u * 21u);
}

TEST_F(MainLoopTest, SoftDropStopsAtAKeyAndLeavesItForTheNextPass) {
    startPiece(pieceI);
    fallInterval = 1000;
    machine.typeExtended(0x50, machine.millis());
    machine.type("M", machine.millis() + 200);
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

// The length in milliseconds of each of the first turns of a game without keys, as
// playPiece plays them.
std::vector<std::uint64_t> turnLengths(platform::HeadlessBackend& machine) {
    std::vector<std::uint64_t> turns;
    currentType = pieceT;
    for (int piece = 0; piece < 5; ++piece) {
        const std::uint64_t start = machine.millis();
        playPiece();
        turns.push_back(machine.millis() - start);
    }
    return turns;
}

TEST_F(MainLoopTest, SoundDoesNotChangeThePaceOfTheGame) {
    machine.setSeed(11);
    Randomize();
    soundOn = false;
    std::vector<std::uint64_t> silent = turnLengths(machine);
    newGame();
    machine.setSeed(11);
    Randomize();
    soundOn = true;
    const std::vector<std::uint64_t> loud = turnLengths(machine);
    EXPECT_FALSE(quitRequested);
    // The preview's chirp plays 75 passes where the silent wait is 76 ms; the turn after
    // it takes the same time.
    for (auto& turn : silent) turn -= 1;
    EXPECT_EQ(silent, loud);
    EXPECT_FALSE(machine.tones().empty());
}

TEST_F(MainLoopTest, EveryTurnStartsItsCountersAnewAndFallsFirstAtPassFallInterval) {
    currentType = pieceT;
    fallInterval = 5;
    std::vector<std::uint64_t> falls;
    int lastRow = 0;
    bool firstPass = true;
    machine.onSleep([&] {
        if (machine.millis() <= 1000 / 13) return;  // the preview's wait
        if (firstPass) {
            EXPECT_EQ(rotation, 1);
            EXPECT_FALSE(landed);
            firstPass = false;
        }
        // Seen right after the wait of the pass that follows the move.
        if (blockY[4] != lastRow) falls.push_back(machine.millis() - 1000 / 13 - 1);
        lastRow = blockY[4];
    });
    tickCounter = 900;  // as a long turn or a chirp would leave it
    rotation = 3;
    landed = true;
    lastRow = 0;
    playPiece();
    ASSERT_GE(falls.size(), 3u);
    EXPECT_EQ(falls[0], 5u) << "the first step in pass fallInterval";
    EXPECT_EQ(falls[1], 9u);
    EXPECT_EQ(falls[2], 13u);
}

TEST_F(MainLoopTest, GravityComesBeforeTheKeyOfTheSamePass) {
    // Moving left first would put the piece over the block at (4, 7), and the gravity
    // step after it would fail; gravity first moves it down, then left is blocked.
    startPiece(pieceO);
    blockX = {0, 5, 6, 5, 6};
    blockY = {0, 5, 5, 6, 6};
    board[4][7] = 2;
    fallInterval = 1;
    machine.typeExtended(0x4B, machine.millis());
    onePass();
    EXPECT_FALSE(landed);
    EXPECT_EQ(pieceCells(), (Cells{{{5, 6}, {6, 6}, {5, 7}, {6, 7}}}));
    EXPECT_FALSE(KeyPressed());
}

TEST_F(MainLoopTest, NoKeyIsReadInThePassWhereThePieceLands) {
    startPiece(pieceO);
    blockX = {0, 5, 6, 5, 6};
    blockY = {0, 19, 19, 20, 20};
    fallInterval = 1;
    machine.typeExtended(0x4B, machine.millis());
    onePass();
    EXPECT_TRUE(landed);
    EXPECT_EQ(board[5][20], pieceO);
    EXPECT_TRUE(KeyPressed()) << "left for the next piece's first pass";
}

TEST_F(MainLoopTest, OneKeyPerPass) {
    startPiece(pieceO);
    fallInterval = 1000;
    const int x = blockX[1];
    machine.type("MM", machine.millis());
    onePass();
    EXPECT_EQ(blockX[1], x + 1);
    EXPECT_TRUE(KeyPressed());
    onePass();
    EXPECT_EQ(blockX[1], x + 2);
}

// The last lock brings the score to 65500: the turn ends with the win, unless the piece
// came to rest in row 1, when game over comes first.
TEST_F(MainLoopTest, ALockThatReachesTheCapWinsUnlessThePieceRestsInRowOne) {
    struct Case {
        const char* name;
        int fullRow;  // a row of blocks the piece comes to rest on (0: the floor)
        const char* message;
        std::vector<unsigned> firstPitches;
    };
    const Case cases[] = {{"won", 0, "YOU WIN", {150, 200, 250}}, {"over", 2, "GAME OVER", {255, 255, 255}}};
    for (const Case& c : cases) {
        newGame();
        if (c.fullRow != 0)
            for (int column = 1; column <= 10; ++column) board[column][c.fullRow] = 3;
        score = 65477;
        level = 131;
        fallInterval = 1;
        currentType = pieceI;
        soundOn = true;
        bool looked = false;
        machine.onWaitForKey([&] {
            if (looked) return;
            looked = true;
            EXPECT_TRUE(showsText(434, 240, c.message, 2, 15, 9)) << c.name;
        });
        const std::size_t tonesBefore = machine.tones().size();
        machine.type("x\r\x1B", machine.millis() + 100'000);
        playPiece();
        machine.onWaitForKey(nullptr);
        EXPECT_TRUE(looked) << c.name;
        EXPECT_EQ(score, 65500) << c.name;
        // The chirps after the preview's: each starts at 3 x pitch + 24 hertz.
        std::vector<unsigned> pitches;
        for (std::size_t i = tonesBefore + 6; i < machine.tones().size() && pitches.size() < 3; i += 6)
            pitches.push_back((machine.tones()[i].hertz - 24) / 3);
        EXPECT_EQ(pitches, c.firstPitches) << c.name;
        quitRequested = false;
        int driver = vgaDriver, mode = vgaHiMode;
        InitGraph(driver, mode, " ");
        setRestingSettings();
    }
}

}  // namespace
}  // namespace vexel::testing
