/*
 * Checks how the well, the falling piece and the preview are drawn, from single cells up to whole
 * screens compared with stored pictures. The tests set the board and the piece directly, then call
 * drawWell with a mode letter: 'f' draws the whole well from the board, 'n' draws the falling
 * piece and 'c' erases it. Order matters, since 'f' wipes a piece drawn before it and 'n' has to
 * follow. The fixture begins with a drawn game, so cells are tested on a finished play screen.
 */
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/movement.h"
#include "platform/graphics/graph.h"
#include "screen/play_screen.h"
#include "screen/well.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class WellTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startDrawnGame(pieceS);
    }
    // Cells are 22 pixels apart and 23 wide, sharing their border lines with their neighbours. The
    // inside is therefore offsets 1 to 21, and offsets 0 and 22 belong to the outline.
    static bool cellInside(int column, int row, std::uint8_t colour) {
        return allPixels(cellLeft(column) + 1, cellTop(row) + 1, cellLeft(column) + 21, cellTop(row) + 21, colour);
    }
    static bool cellOutline(int column, int row, std::uint8_t colour) {
        const int x = cellLeft(column), y = cellTop(row);
        return allPixels(x, y, x + 22, y, colour) && allPixels(x, y + 22, x + 22, y + 22, colour) &&
               allPixels(x, y, x, y + 22, colour) && allPixels(x + 22, y, x + 22, y + 22, colour);
    }
    // A T piece lying on row 20 next to a locked block at column 7.
    void placePieceBesideLockedBlock() {
        // The piece's block at column 6 touches this one, so the line at cellLeft(7) is the right
        // edge of one and the left edge of the other.
        board[7][20] = pieceL;
        currentType = pieceT;
        blockX = {0, 5, 4, 5, 6};
        blockY = {0, 19, 20, 20, 20};
    }
};

TEST_F(WellTest, WholeWellShowsLockedCellsAndTheGridOnlyWhenItIsOn) {
    board[1][20] = pieceO;
    board[10][1] = pieceJ;
    drawWell('f');
    EXPECT_TRUE(cellInside(1, 20, 3));
    EXPECT_TRUE(cellOutline(1, 20, 15));
    EXPECT_TRUE(cellInside(10, 1, 14));
    // Without the grid an empty cell is black right across, border lines included.
    EXPECT_TRUE(allPixels(cellLeft(5), cellTop(5), cellLeft(5) + 22, cellTop(5) + 22, 0)) << "no grid";
    gridOn = true;
    drawWell('f');
    EXPECT_TRUE(cellOutline(5, 5, 15));
    EXPECT_TRUE(cellInside(5, 5, 0));
}

TEST_F(WellTest, TheWholeWellNeverShowsTheFallingPiece) {
    placePieceBesideLockedBlock();
    drawWell('n');
    drawWell('f');
    // The piece was on the screen before 'f', so a black cell here means that it was wiped and not
    // just left undrawn.
    EXPECT_TRUE(cellInside(5, 20, 0));
    drawWell('n');
    EXPECT_TRUE(cellInside(5, 20, 6));
}

TEST_F(WellTest, ErasingWithoutTheGridKeepsTheNeighboursOutline) {
    placePieceBesideLockedBlock();
    drawWell('f');
    drawWell('n');
    drawWell('c');
    EXPECT_TRUE(cellInside(6, 20, 0));
    // Erasing the block at column 6 also covers the line it shares with column 7, which has to be
    // drawn again or the locked block would lose its left edge.
    EXPECT_TRUE(cellOutline(7, 20, 15)) << "the shared edge of the locked block is white again";
    EXPECT_EQ(pixelAt(cellLeft(5), cellTop(20) + 10), 0) << "erased cells have no outline";
    EXPECT_EQ(GetColor(), 15);
}

TEST_F(WellTest, ErasingWithTheGridLeavesGridCells) {
    gridOn = true;
    placePieceBesideLockedBlock();
    drawWell('f');
    drawWell('n');
    drawWell('c');
    EXPECT_TRUE(cellInside(5, 19, 0));
    // With the grid on, an erased cell goes back to an empty grid cell, black inside with a white
    // outline, rather than to plain black.
    EXPECT_TRUE(cellOutline(5, 19, 15));
    EXPECT_TRUE(cellOutline(7, 20, 15));
}

TEST_F(WellTest, BlocksAboveTheWellAreNeverDrawn) {
    currentType = pieceL;
    // The new piece is expected to lie wholly above row 1, so neither drawing nor erasing it may
    // touch a pixel, such as those of the frame over the well.
    spawnPiece();
    const std::vector<std::uint8_t> before(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    drawWell('n');
    drawWell('c');
    EXPECT_TRUE(std::equal(before.begin(), before.end(), platform::framebuffer.pixels().begin()));
}

TEST_F(WellTest, UnknownModesDrawNothing) {
    placePieceBesideLockedBlock();
    const std::vector<std::uint8_t> before(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    drawWell('x');
    EXPECT_TRUE(std::equal(before.begin(), before.end(), platform::framebuffer.pixels().begin()));
}

TEST_F(WellTest, ThePreviewShowsEachTypeCentredInItsBox) {
    // The cells of each preview, as (column, row) of its 4 x 2 grid, and its origin.
    struct Case {
        std::uint8_t type;
        int ox, oy;
        const char* mask;
    };
    // The origin centres the shape on (187, 154): two columns start at 187 - 22 = 165, three at
    // 154 and four at 143; two rows start at 132 and a single one at 143.
    const Case cases[] = {
        {1, 165, 132, "11001100"}, {2, 143, 143, "11110000"}, {3, 154, 132, "11000110"}, {4, 154, 132, "01101100"},
        {5, 154, 132, "01001110"}, {6, 154, 132, "11101000"}, {7, 154, 132, "11100010"},
    };
    for (const Case& c : cases) {
        nextType = c.type;
        // One colour for all types lets the same test find a filled cell whatever the type's usual
        // colour is.
        pieceColor[c.type] = 12;
        drawPreview();
        int blocks = 0;
        for (int i = 0; i < 8; ++i) {
            // Samples the middle of the cell, clear of outlines. For type 1 the fourth column
            // falls at x 165 + 66 + 11 = 242, outside the box, and must simply not be in the
            // piece's colour.
            const int x = c.ox + 22 * (i % 4) + 11, y = c.oy + 22 * (i / 4) + 11;
            const bool filled = pixelAt(x, y) == 12;
            EXPECT_EQ(filled, c.mask[i] == '1') << "type " << int(c.type) << " cell " << i;
            blocks += filled;
        }
        EXPECT_EQ(blocks, 4);
        // The inside of the box is 99 by 99 pixels. The three counts add up to all of it just when
        // nothing but piece, outline and black is there.
        EXPECT_EQ(countPixels(138, 105, 236, 203, 12) + countPixels(138, 105, 236, 203, 15) +
                      countPixels(138, 105, 236, 203, 0),
                  99 * 99);
    }
}

TEST_F(WellTest, ThePreviewWaitsAsLongWithoutSound) {
    const auto start = machine.millis();
    drawPreview();
    // With sound off the preview still takes time: 1000 / 13 is 76 ms in whole numbers.
    EXPECT_EQ(machine.millis() - start, 1000u / 13);
    EXPECT_TRUE(machine.tones().empty());
}

// The play screen's regions, texts, counters and cells, from their coordinates.
Layout playScreenLayout() {
    auto cell = [](int column, int row) {
        return Rect{cellLeft(column), cellTop(row), cellLeft(column) + 22, cellTop(row) + 22};
    };
    // Leaves out the one-pixel outline, which is listed separately with its own colour.
    auto inside = [](Rect b) { return Rect{b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1}; };
    // The lists are outlines, filled areas and texts. The area at 177, 133 is the inside of a
    // preview block: origin 154, 132, one column to the right, one pixel in.
    return {
        {{{0, 0, 639, 479}, 15}, {{3, 3, 636, 476}, 15}, {{50, 15, 590, 465}, 15}, {{56, 25, 318, 57}, 13},
         {cell(2, 18), 15}, {cell(5, 10), 15}},
        {{{4, 4, 635, 14}, 9}, {{4, 466, 635, 475}, 9}, {{4, 16, 49, 464}, 9}, {{591, 16, 635, 464}, 9},
         {{51, 16, 589, 19}, 7}, {{51, 461, 589, 464}, 7}, {{545, 20, 589, 460}, 7}, {{51, 58, 323, 81}, 7},
         {{138, 104, 236, 104}, 15}, {{137, 104, 137, 203}, 15}, {{122, 249, 252, 249}, 15}, {{121, 249, 121, 300}, 15},
         {{96, 349, 156, 349}, 15}, {{95, 349, 95, 385}, 15}, {{218, 349, 278, 349}, 15}, {{217, 349, 217, 385}, 15},
         {{237, 104, 237, 203}, 7}, {inside(cell(2, 18)), 4}, {inside(cell(5, 10)), 6}, {inside(cell(1, 1)), 0},
         {{177, 133, 197, 153}, 2}},
        {{187, 42, "   V E X E L   ", 2, 14, 7}, {187, 90, "Next", 2, 4, 7}, {187, 235, "SCORE", 2, 5, 7},
         {126, 340, "Level", 1, 1, 7}, {248, 340, "Lines", 1, 1, 7}, {187, 450, "< ESC > MENU", 1, 15, 7},
         {187, 275, "1234", 2, 15, 0}, {248, 367, "7", 2, 15, 0}, {126, 367, "3", 2, 15, 0}},
    };
}

TEST_F(WellTest, GoldenPlayScreens) {
    for (int column = 1; column <= 10; ++column) {
        // Row 20 has a gap at column 4 and row 19 at columns 3, 6 and 9, so neither is full.
        // Together they hold all values from 1 to 7: row 20 lacks 5, which row 19 has at columns 1
        // and 8.
        board[column][20] = column == 4 ? 0 : static_cast<std::uint8_t>(1 + column % 7);
        board[column][19] = column % 3 == 0 ? 0 : static_cast<std::uint8_t>(1 + (column + 3) % 7);
    }
    board[2][18] = pieceI;
    piecePattern[pieceJ] = 8;
    // The counters are set before drawPlayScreen, and the layout expects them as the texts 1234, 7
    // and 3.
    score = 1234;
    lines = 7;
    level = 3;
    drawPlayScreen();
    drawWell('f');
    // This also puts an L block at column 7 of row 20, after the well was drawn; the next
    // drawWell('f') draws the board with it.
    placePieceBesideLockedBlock();
    // Moves the piece up to rows 10 and 11, away from the locked blocks, where the layout looks
    // for its top block at column 5, row 10.
    blockY = {0, 10, 11, 11, 11};
    drawWell('n');
    EXPECT_TRUE(matchesGolden("play_screen"));
    EXPECT_TRUE(showsLayout(playScreenLayout()));
    gridOn = true;
    drawWell('f');
    // The piece has to be drawn again, because the redraw with the grid wiped it.
    drawWell('n');
    EXPECT_TRUE(matchesGolden("play_screen_grid"));
    Layout grid = playScreenLayout();
    grid.outlines.push_back({{324, 20, 346, 42}, 15});  // an empty cell's grid outline
    EXPECT_TRUE(showsLayout(grid));
}

}  // namespace
}  // namespace vexel::testing
