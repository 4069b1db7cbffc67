/*
 * Checks how a piece is created and how it moves left, right and down. spawn places the piece
 * above the well through beginPiece without drawing it; movePiece then changes the block
 * coordinates and redraws, or refuses. A refused sideways move leaves the piece in play, while a
 * refused down move sets landed. Comparing copies of the screen before and after shows that a
 * refusal draws nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/movement.h"
#include "platform/graphics/framebuffer.h"
#include "screen/well.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class MovementTest : public GameTest {
protected:
    void spawn(std::uint8_t type) {
        currentType = type;
        beginPiece();
    }
    std::vector<std::uint8_t> screen() const {
        return {platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end()};
    }
};

TEST_F(MovementTest, PiecesAreCreatedAboveTheWell) {
    // The piece type is the index, so entry 0 stays empty. Rows -1 and 0 lie above the visible
    // well.
    const Cells expected[8] = {
        {},
        {{{5, -1}, {6, -1}, {5, 0}, {6, 0}}}, {{{4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {{{4, -1}, {5, -1}, {5, 0}, {6, 0}}}, {{{5, -1}, {6, -1}, {4, 0}, {5, 0}}},
        {{{5, -1}, {4, 0}, {5, 0}, {6, 0}}}, {{{4, -1}, {5, -1}, {6, -1}, {4, 0}}},
        {{{4, -1}, {5, -1}, {6, -1}, {6, 0}}},
    };
    for (std::uint8_t type = 1; type <= 7; ++type) {
        spawn(type);
        EXPECT_EQ(pieceCells(), expected[type]) << "type " << int(type);
    }
    const Cells before = pieceCells();
    spawn(0);
    EXPECT_EQ(pieceCells(), before) << "no piece type, no change";
}

TEST_F(MovementTest, AnIPieceReachesBothWallsAndNoFurther) {
    spawn(pieceI);
    // The piece starts in columns 4 to 7, so three moves reach the wall and two are refused. Going
    // right, six of the nine moves succeed.
    for (int i = 0; i < 5; ++i) movePiece('l');
    EXPECT_EQ(pieceCells(), (Cells{{{1, 0}, {2, 0}, {3, 0}, {4, 0}}}));
    for (int i = 0; i < 9; ++i) movePiece('r');
    EXPECT_EQ(pieceCells(), (Cells{{{7, 0}, {8, 0}, {9, 0}, {10, 0}}}));
    EXPECT_FALSE(landed);
}

TEST_F(MovementTest, AboveTheWellNothingBlocksASidewaysMove) {
    // The well is completely full, yet the piece lies in rows -1 and 0, where locked blocks do not
    // count.
    for (int row = 1; row <= 20; ++row)
        for (int column = 1; column <= 10; ++column) board[column][row] = 3;
    spawn(pieceO);
    movePiece('l');
    movePiece('l');
    EXPECT_EQ(blockX[1], 3);
}

TEST_F(MovementTest, LockedBlocksStopSidewaysMovesInTheirRows) {
    spawn(pieceO);
    movePiece('d');
    movePiece('d');  // rows 1 and 2
    // This cell is directly left of the piece's lower block; the one in row 3 used further down is
    // beside none of its blocks.
    board[4][2] = 1;
    const auto before = screen();
    movePiece('l');
    EXPECT_EQ(blockX[1], 5);
    EXPECT_EQ(screen(), before) << "a refused move draws nothing";
    board[4][2] = 0;
    board[4][3] = 1;
    movePiece('l');
    EXPECT_EQ(blockX[1], 4) << "the row below does not matter";
}

TEST_F(MovementTest, DownStopsOnTheFloorAndOnLockedBlocks) {
    spawn(pieceI);
    // Twenty moves take the piece from row 0 to row 20. Reaching the floor is not yet landing;
    // that takes one more move, which fails.
    for (int i = 0; i < 20; ++i) movePiece('d');
    EXPECT_EQ(blockY[1], 20);
    EXPECT_FALSE(landed);
    const auto before = screen();
    movePiece('d');
    EXPECT_TRUE(landed);
    EXPECT_EQ(blockY[1], 20);
    EXPECT_EQ(screen(), before);

    spawn(pieceT);
    // The middle block starts in row 0, moves down twice and is stopped above row 3; the remaining
    // moves change nothing.
    board[5][3] = 2;
    for (int i = 0; i < 5; ++i) movePiece('d');
    EXPECT_TRUE(landed);
    EXPECT_EQ(blockY[3], 2) << "the middle block rests on the locked cell";
}

// A block still above the well (row 0) is stopped by a locked block in row 1 below it:
// the piece lands where it was created, half out of the well, and nothing is drawn.
TEST_F(MovementTest, ABlockInRowZeroLandsOnALockedBlockInRowOne) {
    const struct {
        const char* name;
        std::uint8_t type;
        int lockedColumn;
    } cases[] = {{"T, under its left block", pieceT, 4}, {"I, under its last block", pieceI, 7}, {"O", pieceO, 6}};
    for (const auto& c : cases) {
        // The locked block of the previous case would otherwise still be in the well.
        emptyWell();
        drawWell('f');
        spawn(c.type);
        board[c.lockedColumn][1] = pieceZ;
        const auto cellsBefore = pieceCells();
        const auto before = screen();
        movePiece('d');
        EXPECT_TRUE(landed) << c.name;
        EXPECT_EQ(pieceCells(), cellsBefore) << c.name;
        EXPECT_EQ(screen(), before) << c.name;
    }
}

TEST_F(MovementTest, ANewPieceAppearsWithItsFirstDownMove) {
    spawn(pieceT);
    EXPECT_TRUE(allPixels(324, 20, 544, 460, 0));
    // The lower row of the T moves from row 0 to row 1 and becomes visible, while block 1 is now
    // in row 0 and needs the second move to appear.
    movePiece('d');
    for (int column = 4; column <= 6; ++column)
        EXPECT_TRUE(allPixels(cellLeft(column) + 1, cellTop(1) + 1, cellLeft(column) + 21, cellTop(1) + 21, 6))
            << "the bottom row of the T shows in row 1, column " << column;
    EXPECT_TRUE(allPixels(324, cellTop(2) + 1, 544, 460, 0));
    movePiece('d');
    EXPECT_TRUE(allPixels(cellLeft(5) + 1, cellTop(1) + 1, cellLeft(5) + 21, cellTop(1) + 21, 6)) << "block 1";
}

}  // namespace
}  // namespace vexel::testing
