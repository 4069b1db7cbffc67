#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

TEST(FallInterval, EachLevelIs97PercentOfTheOneBefore) {
    ticksPerSecond = 1000;
    const std::pair<int, int> table[] = {{1, 1000}, {2, 970}, {3, 941},  {5, 885},   {10, 760},
                                         {20, 561}, {50, 225}, {100, 49}, {120, 27}, {132, 18}};
    for (auto [forLevel, interval] : table)
        EXPECT_EQ(fallIntervalFor(static_cast<std::uint8_t>(forLevel)), interval) << "level " << forLevel;
}

TEST(FallInterval, LevelOneIsTicksPerSecondAndNothingExceedsIt) {
    for (std::uint16_t tps : {0, 1, 13, 997, 1000, 65535}) {
        ticksPerSecond = tps;
        EXPECT_EQ(fallIntervalFor(1), tps);
        EXPECT_EQ(fallIntervalFor(0), tps) << "level 0 is treated as level 1";
        for (int l = 2; l <= 255; ++l) EXPECT_LE(fallIntervalFor(static_cast<std::uint8_t>(l)), tps);
    }
}

TEST(FallInterval, HalvesRoundAwayFromZero) {
    ticksPerSecond = 50;  // level 2: 48.5
    EXPECT_EQ(fallIntervalFor(2), 49);
}

TEST(NewGame, ResetsCountersAndWellButNotThePiece) {
    clearGameState();
    ticksPerSecond = 800;
    score = 1234;
    lines = 17;
    level = 9;
    board[3][20] = 5;
    board[10][1] = 7;
    blockX = {0, 4, 5, 6, 7};
    blockY = {0, 2, 2, 2, 2};
    currentType = pieceI;
    nextType = pieceT;
    soundOn = gridOn = true;
    newGame();
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(fallInterval, 800);
    EXPECT_EQ(board[3][20], 0);
    EXPECT_EQ(board[10][1], 0);
    EXPECT_EQ(blockX[4], 7);
    EXPECT_EQ(blockY[1], 2);
    EXPECT_EQ(currentType, pieceI);
    EXPECT_EQ(nextType, pieceT);
    EXPECT_TRUE(soundOn && gridOn);
}

TEST(GameStateWidths, CountersWrapAndCoordinatesAreSigned) {
    lines = 254;
    lines += 3;
    EXPECT_EQ(lines, 1);
    blockY[1] = -1;
    EXPECT_LT(blockY[1], 1);
    tickCounter = 65535;
    ++tickCounter;
    EXPECT_EQ(tickCounter, 0);
}

}  // namespace
}  // namespace vexel::testing
