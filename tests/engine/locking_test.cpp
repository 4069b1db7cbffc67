/*
 * Checks what happens when a piece comes to rest: it scores, its blocks enter the well, the full
 * rows it touches flash and vanish, and the counters are redrawn. The tests set up the well and
 * the piece directly in the shared game state and call lockPiece, or addScore for the score and
 * level rules alone. Results are read back from that state, from the screen's pixels and from the
 * simulated machine's clock and tones. Since newGame empties the well and returns to level 1, a
 * test that needs another level sets it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/locking.h"
#include "engine/scoring.h"
#include "platform/graphics/graph.h"
#include "screen/play_screen.h"
#include "screen/well.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class LockingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
    }
    // Fills a row except the given column.
    void fillRowBut(int row, int gap) {
        // A gap of 0 matches no column and so fills the whole row.
        for (int column = 1; column <= wellColumns; ++column) board[column][row] = column == gap ? 0 : 2;
    }
    // A vertical I piece in a column, its top block in the given row.
    void placeVerticalI(int column, int top) {
        currentType = pieceI;
        // The piece covers rows top to top + 3; a negative top leaves part of it above the well.
        for (int i = 1; i <= 4; ++i) {
            blockX[i] = static_cast<std::int8_t>(column);
            blockY[i] = static_cast<std::int8_t>(top + i - 1);
        }
    }
};

TEST_F(LockingTest, APieceScoresAndIsStored) {
    level = 4;
    placeVerticalI(3, 10);
    lockPiece();
    EXPECT_EQ(score, 3 * 4 + 20);
    for (int row = 10; row <= 13; ++row) EXPECT_EQ(board[3][row], pieceI);
}

TEST_F(LockingTest, FourRowsAtLevelOneEarn283PointsAndFourLines) {
    for (int row = 17; row <= 20; ++row) fillRowBut(row, 6);
    board[1][16] = 5;
    placeVerticalI(6, 17);
    lockPiece();
    // The piece earns 3 x 1 + 20 = 23 and the four rows 260.
    EXPECT_EQ(score, 283);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(board[1][20], 5) << "the row above came down four rows";
    for (int row = 1; row <= 19; ++row)
        for (int column = 1; column <= 10; ++column) EXPECT_EQ(board[column][row], 0);
}

TEST_F(LockingTest, RowsSeventeenAndNineteenGoTogether) {
    fillRowBut(17, 4);
    // The row is filled completely, then opened at column 4 for the piece and at column 7 to keep
    // it incomplete.
    fillRowBut(18, 0);
    board[4][18] = 0;
    board[7][18] = 0;  // row 18 stays incomplete
    fillRowBut(19, 4);
    board[9][16] = 6;
    currentType = pieceJ;
    // The blocks lie at (4,17), (4,18), (4,19) and (5,20), so the piece closes rows 17 and 19 and
    // merely passes through row 18. Each remaining row sinks by the number of cleared rows below
    // it: row 18 by one, row 16 by two.
    blockX = {0, 4, 4, 4, 5};
    blockY = {0, 17, 18, 19, 20};
    board[5][20] = 0;
    lockPiece();
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(score, 20 + 3 + 110);
    EXPECT_EQ(board[4][19], pieceJ) << "old row 18 is now row 19";
    EXPECT_EQ(board[7][19], 0);
    EXPECT_EQ(board[9][18], 6) << "old row 16 is now row 18";
    EXPECT_EQ(board[5][20], pieceJ);
}

TEST_F(LockingTest, AFullRowThePieceDoesNotTouchStays) {
    fillRowBut(20, 0);
    // The piece covers rows 10 to 13, and row 20, though complete, is not among them.
    placeVerticalI(1, 10);
    lockPiece();
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(board[5][20], 2);
}

TEST_F(LockingTest, APieceAtTheTopScoresButIsNotStored) {
    // One block in row 1 is enough to keep the whole piece out of the well, including its blocks
    // in rows 2 to 4.
    placeVerticalI(5, 1);
    lockPiece();
    EXPECT_EQ(score, 23);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(board[5][row], 0);
}

TEST_F(LockingTest, TheTitleFrameTakesAColourOtherThanGrey) {
    for (int i = 0; i < 60; ++i) {
        // The piece covers rows -1 to 2 and so is not stored; the well stays empty however often
        // this repeats.
        placeVerticalI(1 + i % 10, -1);
        lockPiece();
        const std::uint8_t frame = pixelAt(56, 25);
        EXPECT_TRUE(frame >= 1 && frame <= 14 && frame != 7) << int(frame);
        EXPECT_EQ(pixelAt(318, 57), frame);
        // The drawing colour must be white again after the frame is drawn, because it is shared by
        // later drawing.
        EXPECT_EQ(GetColor(), 15);
    }
}

TEST_F(LockingTest, LinesWrapPast255) {
    lines = 254;
    // Three rows bring the count to 257, which an 8-bit counter holds as 1. Row 17 has no other
    // blocks and stays.
    for (int row = 18; row <= 20; ++row) fillRowBut(row, 2);
    placeVerticalI(2, 17);
    lockPiece();
    EXPECT_EQ(lines, 1);
}

TEST_F(LockingTest, TheFlashLastsSixChirpsOrSixEqualWaits) {
    fillRowBut(20, 1);
    placeVerticalI(1, 17);
    const auto start = machine.millis();
    lockPiece();
    // The division is done in integers: 1000 / 13 is 76, so six waits take 456 ms.
    EXPECT_EQ(machine.millis() - start, 6u * (1000 / 13));
    EXPECT_TRUE(machine.tones().empty());
    fillRowBut(20, 1);
    placeVerticalI(1, 17);
    soundOn = true;
    lockPiece();
    // Each of the six chirps consists of six tones.
    EXPECT_EQ(machine.tones().size(), 6u * 6u);
    EXPECT_EQ(machine.tones().front().hertz, 3u * 200 + 24);
}

TEST_F(LockingTest, TheCleanedWellIsRedrawn) {
    fillRowBut(20, 1);
    board[3][19] = 4;
    placeVerticalI(1, 17);
    lockPiece();
    EXPECT_EQ(pixelAt(cellLeft(3) + 10, cellTop(20) + 10), pieceColor[4]);
    EXPECT_EQ(pixelAt(cellLeft(3) + 10, cellTop(19) + 10), 0);
}

// One call of addScore: the state before it, the points added, and the state expected after it.
struct ScoreCase {
    const char* name;
    std::uint16_t scoreBefore;
    std::uint8_t levelBefore;
    int points;
    std::uint16_t scoreAfter;
    std::uint8_t levelAfter;
};

TEST_F(LockingTest, ScoreCapAndLevels) {
    // The expected levels fit score / 500 + 1, as in 522 giving 2 and 10000 giving 21. In the cap
    // case 65400 + 413 = 65813 would not fit in 16 bits, so the sum has to be limited before it is
    // stored.
    const ScoreCase cases[] = {
        {"level rises at 500", 499, 1, 23, 522, 2},
        {"cap at 65500", 65400, 131, 413, 65500, 132},
        {"a chosen level stays until the score earns more", 0, 20, 9999, 9999, 20},
        {"and then rises", 9999, 20, 1, 10000, 21},
        {"nothing beyond the cap", 65500, 132, 200, 65500, 132},
    };
    for (const ScoreCase& c : cases) {
        score = c.scoreBefore;
        level = c.levelBefore;
        // The interval starts out matching the old level, so a level that rises without a new
        // interval fails the check below.
        fallInterval = fallIntervalFor(level);
        addScore(static_cast<std::int16_t>(c.points));
        EXPECT_EQ(score, c.scoreAfter) << c.name;
        EXPECT_EQ(level, c.levelAfter) << c.name;
        EXPECT_EQ(fallInterval, fallIntervalFor(level)) << c.name;
    }
}

TEST_F(LockingTest, TheRowBonusGrowsWithTheNumberOfRows) {
    // The bonus per row rises from 50 to 55, 60 and 65 points.
    const std::pair<int, int> bonus[] = {{1, 50}, {2, 110}, {3, 180}, {4, 260}};
    for (auto [rows, points] : bonus) {
        newGame();
        level = 3;
        for (int row = 17; row <= 20; ++row) {
            fillRowBut(row, 6);
            // With two rows wanted, rows 19 and 20 lose their block in column 1, and the piece
            // completes just rows 17 and 18.
            if (row - 16 > rows) board[1][row] = 0;  // rows beyond the count stay open
        }
        placeVerticalI(6, 17);
        lockPiece();
        EXPECT_EQ(score, 3 * 3 + 20 + points) << rows << " rows";
        EXPECT_EQ(lines, rows);
    }
}

// What stands in the counters' boxes after each way they change, read off the screen.
TEST_F(LockingTest, TheCountersShowTheirNewValues) {
    drawPlayScreen();
    const Rect scoreBox{122, 250, 252, 300}, levelBox{96, 350, 156, 385}, linesBox{218, 350, 278, 385};
    score = 477;
    addScore(20);
    EXPECT_TRUE(showsText(187, 275, "497", 2, 15, 0, Justify::centre, &scoreBox));
    EXPECT_TRUE(showsText(126, 367, "1", 2, 15, 0, Justify::centre, &levelBox));
    addScore(23);
    EXPECT_TRUE(showsText(187, 275, "520", 2, 15, 0, Justify::centre, &scoreBox));
    EXPECT_TRUE(showsText(126, 367, "2", 2, 15, 0, Justify::centre, &levelBox)) << "the level rose";
    lines = 9;
    for (int row = 19; row <= 20; ++row) fillRowBut(row, 6);
    placeVerticalI(6, 17);
    lockPiece();
    EXPECT_TRUE(showsText(248, 367, "11", 2, 15, 0, Justify::centre, &linesBox));
    EXPECT_TRUE(showsText(187, 275, "656", 2, 15, 0, Justify::centre, &scoreBox)) << "520 + 26 + 110";
}

// Each of the six phases as the player sees it during its wait: the full row's cells
// black or in one colour of 6 to 14, their outlines black; then the well redrawn with
// white outlines.
TEST_F(LockingTest, TheFlashShowsBlackAndColourInTurnThenTheWellWithWhiteOutlines) {
    // Collected over eight locks, since the three colours of a single flash may happen to be
    // equal.
    bool coloursDiffer = false;
    for (int lock = 0; lock < 8; ++lock) {
        newGame();
        fillRowBut(20, 1);
        board[2][19] = 5;
        placeVerticalI(1, 17);
        std::vector<int> fills;
        machine.onSleep([&] {
            // Offset 11 is the middle of a cell; offsets 0 and 22 are its outline.
            const std::uint8_t fill = pixelAt(cellLeft(4) + 11, cellTop(20) + 11);
            for (int column = 1; column <= 10; ++column) {
                EXPECT_EQ(pixelAt(cellLeft(column) + 11, cellTop(20) + 11), fill) << "one colour per phase";
                EXPECT_EQ(pixelAt(cellLeft(column), cellTop(20) + 11), 0) << "black outlines";
                EXPECT_EQ(pixelAt(cellLeft(column) + 11, cellTop(20) + 22), 0);
            }
            fills.push_back(fill);
        });
        lockPiece();
        // The callback refers to this round's fills and must be removed before that vector goes
        // out of scope.
        machine.onSleep(nullptr);
        ASSERT_EQ(fills.size(), 6u);
        for (int phase = 0; phase < 6; ++phase) {
            // Phases count from 0 here, so the even ones are black and 1, 3 and 5 are coloured.
            if (phase % 2 == 0)
                EXPECT_EQ(fills[phase], 0) << "phase " << phase + 1;
            else
                EXPECT_TRUE(fills[phase] >= 6 && fills[phase] <= 14) << "phase " << phase + 1 << ": " << fills[phase];
        }
        coloursDiffer = coloursDiffer || fills[1] != fills[3] || fills[3] != fills[5];
        EXPECT_EQ(GetColor(), 15);
        // The block that came down from row 19 to 20, and the rest of the I piece.
        for (const auto& [column, row] : {std::pair{2, 20}, {1, 20}, {1, 19}, {1, 18}}) {
            EXPECT_EQ(pixelAt(cellLeft(column), cellTop(row) + 11), 15) << column << "," << row;
            EXPECT_EQ(pixelAt(cellLeft(column) + 11, cellTop(row)), 15) << column << "," << row;
        }
    }
    EXPECT_TRUE(coloursDiffer) << "each colour phase draws its colour anew";
}

}  // namespace
}  // namespace vexel::testing
