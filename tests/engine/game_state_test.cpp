/*
 * Pins the types of the shared game variables at compile time, then checks how the fall interval
 * is computed and what a new game resets. fallIntervalFor depends on the global ticksPerSecond, so
 * each test sets that before asking for an interval, and newGame derives its starting interval
 * from the same value.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/game_state.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

// The exact widths the rules count on: lines wraps at 256, block rows above the well are
// negative, the score and the timing are 16 bits.
static_assert(std::is_same_v<decltype(lines), std::uint8_t> && std::is_same_v<decltype(level), std::uint8_t>);
static_assert(std::is_same_v<decltype(blockY)::value_type, std::int8_t>);
static_assert(std::is_same_v<decltype(score), std::uint16_t> && std::is_same_v<decltype(tickCounter), std::uint16_t> &&
              std::is_same_v<decltype(fallInterval), std::uint16_t> &&
              std::is_same_v<decltype(ticksPerSecond), std::uint16_t>);

TEST(FallInterval, EachLevelIs97PercentOfTheOneBefore) {
    ticksPerSecond = 1000;
    // Level 3 is 1000 x 0.97 x 0.97 = 940.9, which rounds to 941; level 5 is 885.3 and gives 885.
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
        // The counter is an int because an 8-bit one could never exceed 255 and the loop would not
        // end.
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
    // These values all differ from what newGame must leave, so a forgotten reset shows.
    score = 1234;
    lines = 17;
    level = 9;
    board[3][20] = 5;
    board[10][1] = 7;
    // Blocks are numbered from 1; entry 0 is filler.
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

}  // namespace
}  // namespace vexel::testing
