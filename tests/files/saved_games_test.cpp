#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "files/saved_games.h"
#include "platform/graph.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class SavedGamesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
    }
};

TEST_F(SavedGamesTest, TheFileHasTwentyTwoLinesInItsExactForm) {
    score = 1234;
    level = 3;
    lines = 12;
    fallInterval = 941;
    board[1][20] = 2;
    board[10][1] = 7;
    const std::string text = formatSavedGame();
    const std::string emptyRow = "0 0 0 0 0 0 0 0 0 0 \r\n";
    std::string expected = "1234 3 12 941\r\n3 1 4 1 1 1 2 1 6 1 5 1 14 1 \r\n";
    expected += "0 0 0 0 0 0 0 0 0 7 \r\n";
    for (int row = 2; row <= 19; ++row) expected += emptyRow;
    expected += "2 0 0 0 0 0 0 0 0 0 \r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(SavedGamesTest, LoadingTakesTheValuesAndWorksOutTheFallInterval) {
    score = 777;
    level = 2;
    lines = 250;
    board[4][17] = 5;
    pieceColor[3] = 9;
    piecePattern[3] = 11;
    const std::string text = formatSavedGame();
    newGame();
    pieceColor[3] = 1;
    ticksPerSecond = 500;
    loadSavedGame(text.substr(0, text.find(' ', 9)) + " 12345" + text.substr(text.find('\r')));
    EXPECT_EQ(score, 777);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(lines, 250);
    EXPECT_EQ(fallInterval, 485) << "from this machine's speed; the stored interval is ignored";
    EXPECT_EQ(board[4][17], 5);
    EXPECT_EQ(pieceColor[3], 9);
    EXPECT_EQ(piecePattern[3], 11);
}

TEST_F(SavedGamesTest, ADamagedFileReadsAsZerosAndNeverAsIndexesOutOfRange) {
    loadSavedGame("300 2 1 5\r\n3 1 x 1\r\n");
    EXPECT_EQ(score, 300);
    EXPECT_EQ(pieceColor[1], 3);
    EXPECT_EQ(pieceColor[2], 0) << "not a number: 0, and every number after it";
    EXPECT_EQ(piecePattern[7], 0);
    EXPECT_EQ(board[1][1], 0);
    std::string wild = "99999 0 300 1\r\n";
    for (int i = 0; i < 14; ++i) wild += "99 ";
    loadSavedGame(wild + "\r\n9 8 -1\r\n");
    EXPECT_EQ(score, 65500);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(lines, 300 % 256) << "stored into 8 bits";
    EXPECT_LE(pieceColor[1], 15);
    EXPECT_LE(piecePattern[1], 11);
    EXPECT_EQ(board[1][1], 7);
    EXPECT_EQ(board[2][1], 7);
    EXPECT_EQ(board[3][1], 0);
}

TEST_F(SavedGamesTest, ExtraNumbersAreIgnoredAndShortLinesReadOn) {
    loadSavedGame("10 1 0 1000 55 66\r\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 99\r\n1 1\r\n1 1 1 1 1 1 1 1\r\n");
    EXPECT_EQ(score, 10);
    EXPECT_EQ(pieceColor[1], 1);
    EXPECT_EQ(piecePattern[7], 11) << "14 is clamped to the patterns there are";
    EXPECT_EQ(board[1][1], 1);
    EXPECT_EQ(board[2][1], 1);
    EXPECT_EQ(board[3][1], 1) << "the short row read on into the next line";
    EXPECT_EQ(board[1][2], 0) << "and the skip took the rest of that line";
}

TEST_F(SavedGamesTest, LoadingWithoutSavedGamesSaysSoForTwoSeconds) {
    const auto start = machine.millis();
    savedGamesDialog('l');
    EXPECT_EQ(lastKey, ' ');
    EXPECT_GE(machine.millis() - start, 2000u);
    EXPECT_GT(countPixels(371, 232, 579, 248, 15), 0) << "NO GAME SAVED";
}

TEST_F(SavedGamesTest, SavingWalksTheSlotsWithoutWrapping) {
    score = 42;
    machine.typeExtended(0x48);  // up on slot 0: stays
    machine.typeExtended(0x50);
    machine.type("P");           // down, like the arrow
    machine.type("\r");
    savedGamesDialog('s');
    EXPECT_EQ(lastKey, 13);
    EXPECT_EQ(readFile("vexel2.sav").substr(0, 9), "42 1 0 10");
    EXPECT_EQ(GetColor(), 15);
    for (int i = 0; i < 12; ++i) machine.typeExtended(0x50);
    machine.type("\r");
    savedGamesDialog('s');
    EXPECT_TRUE(std::filesystem::exists("vexel9.sav")) << "down on slot 9 stays";
}

TEST_F(SavedGamesTest, LoadingIgnoresEnterOnAFreeSlotAndEscapeChangesNothing) {
    score = 900;
    writeFile("vexel1.sav", formatSavedGame());
    newGame();
    machine.type("\r");  // slot 0 is free
    machine.typeExtended(0x50);
    machine.type("\r");
    savedGamesDialog('l');
    EXPECT_EQ(lastKey, 13);
    EXPECT_EQ(score, 900);
    newGame();
    machine.type("\x1B");
    savedGamesDialog('l');
    EXPECT_EQ(lastKey, 27);
    EXPECT_EQ(score, 0);
}

TEST_F(SavedGamesTest, UsedSlotsShowInRed) {
    writeFile("vexel3.sav", formatSavedGame());
    machine.type("\x1B");
    savedGamesDialog('s');
    EXPECT_GT(countPixels(435, 172, 515, 188, 4), 0) << "SAVE 3";
    EXPECT_EQ(countPixels(435, 142, 515, 158, 4), 0) << "[ Nil ] in slot 2";
    EXPECT_GT(countPixels(435, 142, 515, 158, 15), 0);
}

}  // namespace
}  // namespace vexel::testing
