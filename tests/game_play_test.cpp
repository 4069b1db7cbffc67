#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/high_scores.h"
#include "platform/graph.h"
#include "platform/key_buffer.h"
#include "platform/text_screen.h"
#include "tests/files/picture_fixture.h"

namespace vexel::testing {
namespace {

class GamePlayTest : public PictureFileTest {
protected:
    void SetUp() override {
        PictureFileTest::SetUp();
        clearGameState();
        CloseGraph();
        writeFile("EGAVGA.BGI", "");
        writeFile("vexel.his", formatHighScores({}));
        writePictureFile();
        machine.setSeed(2024);
        machine.setTimeLimit(20'000'000);
    }
};

// A whole program run: start-up, splash, start menu, a game played with a few moves
// until the well is full, the name for the table, Escape, and the exit banner.
TEST_F(GamePlayTest, AWholeGameFromTheFirstPieceToGameOver) {
    machine.type(" ");     // the splash
    machine.type("\r");    // START NEW GAME
    machine.type("x");     // READY ?
    // Moves a player makes while pieces fall: one column either way, turns and drops,
    // never enough to fill a row, so every locked piece stays in the well.
    const std::string moves = "KHPMHHP";
    for (int i = 0; i < 40; ++i) machine.type(std::string(1, moves[i % moves.size()]), 12'000 + 1700 * i);
    // The game-end screens come long after the well is full.
    machine.type("\r", 5'000'000);   // the message box
    machine.type("Tester\r", 5'000'000);
    machine.type("\x1B", 5'000'000); // leave from the table
    machine.type("k", 5'000'000);    // the exit banner
    mainProgram();

    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u);
    EXPECT_EQ(ticksPerSecond, 1000);
    EXPECT_EQ(lines, 0);
    int cells = 0;
    for (int column = 1; column <= 10; ++column)
        for (int row = 1; row <= 20; ++row) {
            cells += board[column][row] != 0;
            EXPECT_LE(board[column][row], 7);
        }
    // Every piece scored 3 x level + 20 at level 1; all but the last were stored.
    ASSERT_EQ(score % 23, 0);
    const int pieces = score / 23;
    EXPECT_GT(pieces, 5);
    EXPECT_EQ(cells, 4 * (pieces - 1));
    bool topRowReached = false;
    for (int column = 1; column <= 10; ++column) topRowReached |= board[column][2] != 0;
    EXPECT_TRUE(topRowReached) << "the game ended on a full well";
    const auto table = readHighScores("vexel.his");
    EXPECT_EQ(table[1], (HighScoreEntry{score, "Tester"}));
    EXPECT_FALSE(graphicsOpen());
    EXPECT_EQ(platform::textScreen.cell(1, 1).character, '=') << "the exit banner";
}

}  // namespace
}  // namespace vexel::testing
