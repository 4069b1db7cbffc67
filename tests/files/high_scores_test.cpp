/*
 * Checks the text form of the high score table, one line of score and name per rank, both as
 * strings and through real files. Ranks count from 1 to 9.
 */
#include <gtest/gtest.h>

#include "files/high_scores.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

// Blanks and tabs before the score or between score and name are skipped, while the blank inside
// "Ann Lee" stays.
TEST(HighScoreFile, ReadsNineEntriesOfScoreAndName) {
    const auto table = parseHighScores("500 Ann Lee\r\n400 \r\n  300\tBo\r\n");
    EXPECT_EQ(table[1], (HighScoreEntry{500, "Ann Lee"}));
    EXPECT_EQ(table[2], (HighScoreEntry{400, ""}));
    EXPECT_EQ(table[3], (HighScoreEntry{300, "Bo"}));
    for (int rank = 4; rank <= 9; ++rank) EXPECT_EQ(table[rank], (HighScoreEntry{0, ""})) << "a file that ends early";
}

// Names keep 20 characters, a to t here. A score that is no number, or is above 65535, becomes 0
// without upsetting the lines after it.
TEST(HighScoreFile, LongNamesAreCutAndDamagedScoresReadAsZero) {
    const auto table = parseHighScores("1 abcdefghijklmnopqrstuvwxyz\nabc Zed\n99999 Big\n7 x\n");
    EXPECT_EQ(table[1].name, "abcdefghijklmnopqrst");
    EXPECT_EQ(table[2], (HighScoreEntry{0, "Zed"}));
    EXPECT_EQ(table[3].score, 0) << "beyond 16 bits";
    EXPECT_EQ(table[4], (HighScoreEntry{7, "x"}));
}

TEST(HighScoreFile, WritesNineLinesWithCarriageReturns) {
    HighScoreTable table{};
    table[1] = {65500, "Top Player"};
    EXPECT_EQ(formatHighScores(table), "65500 Top Player\r\n" + std::string("0 \r\n") + "0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n");
    EXPECT_EQ(parseHighScores(formatHighScores(table)), table);
}

using HighScoreFileTest = PlatformTest;

TEST_F(HighScoreFileTest, AFailedWriteLeavesTheOldFile) {
    writeFile("vexel.his", "5 old\r\n");
    HighScoreTable table{};
    table[1] = {9, "new"};
    EXPECT_TRUE(writeHighScores("vexel.his", table));
    EXPECT_EQ(readHighScores("vexel.his")[1].name, "new");
    // A directory under the target name makes the write fail, and it must still be there
    // afterwards.
    std::filesystem::create_directory("blocked");
    EXPECT_FALSE(writeHighScores("blocked", table));
    EXPECT_TRUE(std::filesystem::is_directory("blocked"));
}

}  // namespace
}  // namespace vexel::testing
