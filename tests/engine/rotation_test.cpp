/*
 * Checks how a falling piece turns: which cells it takes, how its rotation number comes round to
 * 1, and when a turn is refused. The tests place a piece with beginPiece, drive it with movePiece
 * and rotatePiece, and read the result from the shared globals blockX, blockY, rotation and board.
 * Cells are (column, row) pairs with rows growing downwards, so rows -1 and 0 lie above the well's
 * first row. A refused turn must leave the cells and the rotation as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/movement.h"
#include "engine/rotation.h"
#include "platform/graphics/framebuffer.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class RotationTest : public GameTest {
protected:
    // currentType has to be set first, since beginPiece places the piece it names. The new piece
    // starts at rotation 1 again, which the loops over several pieces rely on.
    void spawn(std::uint8_t type) {
        currentType = type;
        beginPiece();
    }
    void move(char direction, int times) {
        for (int i = 0; i < times; ++i) movePiece(direction);
    }
};

// The placements a piece takes when turned from its spawn cells without moving.
struct Placements {
    std::uint8_t type;
    // Entry 0 is the placement at rotation 2. The spawn placement is not listed, so a piece with
    // four rotations has three entries and one more turn must lead back to the start.
    std::vector<Cells> afterEachTurn;
};

TEST_F(RotationTest, TurnsFromSpawnGiveTheKnownPlacementsAndComeBack) {
    const Placements table[] = {
        {pieceI, {{{{5, -1}, {5, 0}, {5, 1}, {5, 2}}}}},
        {pieceZ, {{{{5, -1}, {4, 0}, {5, 0}, {4, 1}}}}},
        {pieceS, {{{{4, -1}, {4, 0}, {5, 0}, {5, 1}}}}},
        {pieceT, {{{{5, -1}, {4, 0}, {5, 0}, {5, 1}}}, {{{4, -1}, {5, -1}, {6, -1}, {5, 0}}}, {{{4, -1}, {4, 0}, {5, 0}, {4, 1}}}}},
        {pieceL, {{{{4, -1}, {4, 0}, {4, 1}, {5, 1}}}, {{{6, -1}, {4, 0}, {5, 0}, {6, 0}}}, {{{4, -1}, {5, -1}, {5, 0}, {5, 1}}}}},
        {pieceJ, {{{{4, -1}, {5, -1}, {4, 0}, {4, 1}}}, {{{4, -1}, {4, 0}, {5, 0}, {6, 0}}}, {{{5, -1}, {5, 0}, {4, 1}, {5, 1}}}}},
    };
    for (const Placements& piece : table) {
        spawn(piece.type);
        const Cells start = pieceCells();
        for (std::size_t turn = 0; turn < piece.afterEachTurn.size(); ++turn) {
            rotatePiece();
            EXPECT_EQ(pieceCells(), piece.afterEachTurn[turn]) << "type " << int(piece.type) << " turn " << turn + 1;
            EXPECT_EQ(rotation, turn + 2);
        }
        rotatePiece();
        EXPECT_EQ(pieceCells(), start) << "type " << int(piece.type) << " back to spawn";
        EXPECT_EQ(rotation, 1);
    }
}

TEST_F(RotationTest, BlockOneStaysOnTopAndBlockFourAtTheBottom) {
    for (std::uint8_t type = pieceI; type <= pieceJ; ++type) {
        spawn(type);
        move('d', 5);
        for (int turn = 0; turn < 4; ++turn) {
            rotatePiece();
            for (int i = 1; i <= 4; ++i) {
                // Equal rows pass, because blocks of a flat piece share a row.
                EXPECT_LE(blockY[1], blockY[i]);
                EXPECT_GE(blockY[4], blockY[i]);
            }
        }
    }
}

TEST_F(RotationTest, AVerticalIPieceTurnsBackOnlyAwayFromTheWalls) {
    // A vertical piece in column c needs columns c-1 to c+2 to lie flat. Column 2 gives 1 to 4 and
    // column 8 gives 7 to 10, which fit the ten columns; column 1 would need 0 and column 9 would
    // need 11.
    const std::pair<int, bool> columns[] = {{1, false}, {2, true}, {8, true}, {9, false}, {10, false}};
    for (auto [column, turns] : columns) {
        spawn(pieceI);
        move('d', 5);
        rotatePiece();
        ASSERT_EQ(rotation, 2);
        move(column < 5 ? 'l' : 'r', std::abs(column - 5));
        ASSERT_EQ(blockX[1], column);
        rotatePiece();
        EXPECT_EQ(rotation, turns ? 1 : 2) << "column " << column;
    }
}

TEST_F(RotationTest, NoWallKicks) {
    spawn(pieceT);
    move('d', 3);
    rotatePiece();  // pointing left: blocks in two columns
    // Five steps take the right-hand blocks from column 5 to 10 and the wall stops the other four.
    // The next placement is three columns wide and would need column 11.
    move('r', 9);
    ASSERT_EQ(blockX[4], 10);
    const Cells before = pieceCells();
    const std::vector<std::uint8_t> screen(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    rotatePiece();
    EXPECT_EQ(pieceCells(), before);
    EXPECT_EQ(rotation, 2);
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), platform::framebuffer.pixels().begin())) << "nothing redrawn";
}

TEST_F(RotationTest, OneOccupiedTargetCellRefusesTheTurn) {
    spawn(pieceL);
    move('d', 6);
    rotatePiece();
    const Cells turned = pieceCells();
    rotatePiece();
    rotatePiece();
    rotatePiece();
    // The piece is back at rotation 1 by now, so the next turn would take this cell again.
    // Clearing it later and turning successfully shows that it alone was the obstacle.
    board[turned[3].first][turned[3].second] = 1;
    rotatePiece();
    EXPECT_EQ(rotation, 1);
    board[turned[3].first][turned[3].second] = 0;
    rotatePiece();
    EXPECT_EQ(pieceCells(), turned);
}

TEST_F(RotationTest, TheOPieceNeverTurns) {
    spawn(pieceO);
    const Cells before = pieceCells();
    rotatePiece();
    EXPECT_EQ(pieceCells(), before);
    EXPECT_EQ(rotation, 1);
}

}  // namespace
}  // namespace vexel::testing
