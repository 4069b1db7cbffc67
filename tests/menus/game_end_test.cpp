#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "menus/game_end.h"
#include "platform/graph.h"
#include "screen/play_screen.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

HighScoreTable tableOf(std::initializer_list<std::uint16_t> scores) {
    HighScoreTable table{};
    int rank = 0;
    for (auto s : scores) {
        ++rank;
        table[rank] = {s, "p" + std::to_string(rank)};
    }
    return table;
}

TEST(HighScoreRank, EqualScoresRankAboveAndLowScoresGetNoPlace) {
    const auto table = tableOf({900, 800, 700, 600, 500, 400, 300, 200, 100});
    EXPECT_EQ(newRank(table, 600), 4);
    EXPECT_EQ(newRank(table, 950), 1);
    EXPECT_EQ(newRank(table, 99), 10);
    EXPECT_EQ(newRank(tableOf({0, 0, 0, 0, 0, 0, 0, 0, 0}), 0), 1);
}

TEST(HighScoreRank, InsertingShiftsDownAndDropsTheNinth) {
    auto table = tableOf({900, 800, 700, 600, 500, 400, 300, 200, 100});
    insertEntry(table, 4, {600, "new"});
    EXPECT_EQ(table[4].name, "new");
    EXPECT_EQ(table[5].name, "p4");
    EXPECT_EQ(table[9].name, "p8");
    insertEntry(table, 9, {150, "last"});
    EXPECT_EQ(table[9].name, "last");
    EXPECT_EQ(table[8].name, "p7");
}

class GameEndTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startDrawnGame(pieceO);
        writeFile("vexel.his", formatHighScores(tableOf({900, 800, 700, 600, 500, 400, 300, 200, 100})));
    }
    // Keys for after the one-second wait at the start of the ending.
    void typeLater(const std::string& keys) { machine.type(keys, machine.millis() + 100'000); }
};

TEST_F(GameEndTest, AGoodScoreIsEnteredWithItsNameAndEscapeQuits) {
    score = 650;
    typeLater("x");
    typeLater("Al{|}~\x08" "ice 2\r");
    typeLater("\x1B");
    gameEnd('o');
    EXPECT_GT(countPixels(195, 160, 300, 170, 12), 0) << "the table shows rank 4 in light red";
    EXPECT_EQ(countPixels(195, 100, 300, 150, 12), 0);
    const auto table = readHighScores("vexel.his");
    EXPECT_EQ(table[4], (HighScoreEntry{650, "Aice 2"})) << "{|}~ are never typed; backspace takes one back";
    EXPECT_EQ(table[5].score, 600);
    EXPECT_TRUE(quitRequested);
    EXPECT_FALSE(graphicsOpen());
}

TEST_F(GameEndTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    std::filesystem::permissions("vexel.his", std::filesystem::perms::owner_read);  // made read-only
    const std::string before = readFile("vexel.his");
    score = 5000;
    typeLater("x");
    typeLater("Zoe\r\x1B");
    gameEnd('o');
    EXPECT_EQ(readFile("vexel.his"), before);
    EXPECT_GT(countPixels(208, 296, 432, 304, 12), 0) << "THE TABLE COULD NOT BE SAVED";
}

TEST_F(GameEndTest, TheFileIsWrittenByteForByte) {
    score = 750;
    typeLater("x");
    typeLater("Max Power\r\x1B");
    gameEnd('o');
    EXPECT_EQ(readFile("vexel.his"),
              "900 p1\r\n800 p2\r\n750 Max Power\r\n700 p3\r\n600 p4\r\n500 p5\r\n400 p6\r\n300 p7\r\n200 p8\r\n");
    EXPECT_EQ(countPixels(208, 296, 432, 304, 12), 0) << "no failure line";
}

// Arrows, Delete and the function keys come as 0 and a scan code; the scan codes are
// letters and signs (Down P, Left K, Right M, Delete S, F1 ;) and must type nothing.
TEST_F(GameEndTest, ExtendedKeysTypeNothingInTheName) {
    score = 1000;
    typeLater("x");
    const std::uint64_t at = machine.millis() + 100'000;
    machine.type("A", at);
    for (std::uint8_t scan : {0x50, 0x48, 0x4B, 0x4D, 0x53, 0x3B, 0x44}) machine.typeExtended(scan, at);
    machine.type("l\r\x1B", at);
    gameEnd('o');
    EXPECT_EQ(readHighScores("vexel.his")[1].name, "Al");
}

TEST_F(GameEndTest, TwentyCharactersEndTheNameWithoutEnter) {
    score = 1000;
    typeLater(" ");
    typeLater("abcdefghijklmnopqrstuvwxyz");
    try {
        gameEnd('b');
    } catch (const platform::ScriptExhausted&) {
        // The table waits for Enter or Escape; the remaining letters did not give one.
    }
    EXPECT_EQ(readHighScores("vexel.his")[1].name, "abcdefghijklmnopqrst");
}

TEST_F(GameEndTest, NoPlaceMeansNoNameAndAnUntouchedFile) {
    score = 50;
    const std::string before = readFile("vexel.his");
    typeLater("x\r");
    gameEnd('o');
    EXPECT_EQ(readFile("vexel.his"), before);
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(score, 0) << "Enter starts a new game";
    EXPECT_EQ(level, 1);
    EXPECT_TRUE(allPixels(324, 20, 544, 460, 0)) << "with an empty well";
}

TEST_F(GameEndTest, KeysFromPlayAreDiscardedButKeysDuringTheFillAnswer) {
    score = 50;
    machine.type("\r\r\r");          // pressed while the last piece fell
    machine.type("m", 1500);         // during the well fill
    machine.type("\x1B", 100'000);   // the table
    gameEnd('o');
    EXPECT_TRUE(quitRequested) << "the message took m, the table Escape";
}

TEST_F(GameEndTest, TheWellFillTakesFortyPhasesAndAWinThreeChirps) {
    score = 50;
    typeLater("x\x1B");
    gameEnd('o');
    EXPECT_GE(machine.millis(), 1000u + 40u * 76u);
    EXPECT_TRUE(machine.tones().empty());
    quitRequested = false;
    int driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    soundOn = true;
    typeLater("x\x1B");
    gameEnd('b');
    EXPECT_EQ(machine.tones().size(), 18u);
    EXPECT_EQ(machine.tones().front().hertz, 3u * 150 + 24);
}

TEST_F(GameEndTest, TheNameEntryBoxAndTheNamesUnderline) {
    score = 650;
    typeLater("x");
    machine.type("A", machine.millis() + 200'000);
    machine.type("l", machine.millis() + 201'000);
    machine.type("\r", machine.millis() + 202'000);
    machine.type("\x1B", machine.millis() + 300'000);
    int waits = 0;  // the message box, the empty name, "A", "Al", the table
    machine.onWaitForKey([&] {
        ++waits;
        if (waits == 2) {
            EXPECT_TRUE(showsLayout({{{{100, 185, 540, 315}, 15}, {{102, 187, 538, 313}, 15}},
                                     {{{101, 186, 539, 186}, 0}, {{261, 215, 379, 215}, 15}, {{260, 215, 260, 215}, 0},
                                      {{380, 215, 380, 215}, 0}, {{110, 266, 530, 286}, 0}},
                                     {{320, 208, "NEW HIGH SCORE", 1, 15, 0}, {180, 240, "Enter your name :", 1, 15, 0}}}));
        }
        if (waits == 4) {
            // "Al" is 32 pixels wide at size 2: underlined from 304 to 336.
            const Box nameLine{110, 266, 530, 285};
            EXPECT_TRUE(showsText(320, 276, "Al", 2, 15, 0, Justify::centre, &nameLine));
            EXPECT_TRUE(allPixels(304, 286, 336, 286, 15));
            EXPECT_EQ(pixelAt(303, 286), 0);
            EXPECT_EQ(pixelAt(337, 286), 0);
        }
    });
    gameEnd('o');
    EXPECT_EQ(waits, 5);
}

}  // namespace
}  // namespace vexel::testing
