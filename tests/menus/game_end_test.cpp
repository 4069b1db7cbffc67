#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/game_state.h"
#include "menus/game_end.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/play_screen.h"
#include "screen/well.h"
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

// Arrows, Delete, the function keys, Home and the page keys come as 0 and a scan code;
// the 0 types nothing and the scan code types the letter or sign of its code (Down P,
// Up H, Left K, Right M, Delete S, F1 ;, F10 D, Page Down Q, Home G, Page Up I).
TEST_F(GameEndTest, ExtendedKeysTypeTheCharactersOfTheirScanCodesInTheName) {
    score = 1000;
    typeLater("x");
    const std::uint64_t at = machine.millis() + 100'000;
    machine.type("A", at);
    for (std::uint8_t scan : {0x50, 0x48, 0x4B, 0x4D, 0x53, 0x3B, 0x44, 0x51, 0x47, 0x49}) machine.typeExtended(scan, at);
    machine.type("l\r\x1B", at);
    gameEnd('o');
    EXPECT_EQ(readHighScores("vexel.his")[1].name, "APHKMS;DQGIl");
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

// Keys from play, from the one-second wait and from the well fill (a key held down
// repeats there) are all dropped: the box waits for a key pressed after it is shown.
TEST_F(GameEndTest, KeysBeforeTheMessageBoxNeverAnswerIt) {
    score = 50;
    machine.type("\r\r\r");           // pressed while the last piece fell
    machine.type("\r", 500);            // during the one-second wait
    machine.type("x", 1500);            // during the well fill
    for (std::uint64_t at = 1600; at < 4000; at += 33) machine.typeExtended(scan::down, at);  // held Down
    machine.type("\r", 100'000);        // the box
    machine.type("\x1B", 100'001);      // the table
    gameEnd('o');
    EXPECT_TRUE(quitRequested) << "the box took the later Enter, the table Escape";
    EXPECT_GE(machine.millis(), 100'001u);
}

// An arrow, Delete or a function key on the box or on the exit banner is taken whole:
// its scan code types no letter in the name entry (Down a "P", Left a "K").
TEST_F(GameEndTest, AnExtendedKeyOnTheMessageBoxIsTakenWhole) {
    for (const std::uint8_t scanCode : {scan::down, scan::left, scan::up, scan::right, std::uint8_t{0x53}}) {
        writeFile("vexel.his", formatHighScores(tableOf({900, 800, 700, 600, 500, 400, 300, 200, 100})));
        int driver = 0, mode = 0;
        InitGraph(driver, mode, "");
        score = 1000;
        machine.typeExtended(scanCode, machine.millis() + 100'000);
        typeLater("Al\r\x1B");
        gameEnd('o');
        EXPECT_EQ(readHighScores("vexel.his")[1].name, "Al") << "scan code " << int{scanCode};
    }
}

// What a row of the well shows: one fill inside all ten cells and one colour on all
// their edges, or -1 where the cells differ.
struct RowLook {
    int fill = -1, outline = -1;
};

RowLook lookOfRow(int row) {
    const int fill = pixelAt(cellLeft(1) + 11, cellTop(row) + 11), outline = pixelAt(cellLeft(1), cellTop(row) + 11);
    for (int column = 1; column <= wellColumns; ++column) {
        const int x = cellLeft(column), y = cellTop(row);
        const auto ink = static_cast<std::uint8_t>(outline);
        if (!allPixels(x + 1, y + 1, x + 21, y + 21, static_cast<std::uint8_t>(fill))) return {};
        if (!allPixels(x, y, x + 22, y, ink) || !allPixels(x, y + 22, x + 22, y + 22, ink) ||
            !allPixels(x, y, x, y + 22, ink) || !allPixels(x + 22, y, x + 22, y + 22, ink))
            return {};
    }
    return {fill, outline};
}

// The wells rows at every wait of the clock, with the virtual time of the wait.
struct Moment {
    std::uint64_t millis;
    std::array<RowLook, wellRows + 1> rows;
    std::vector<std::uint8_t> well;  // the pixels of the well, row by row
};

std::vector<std::uint8_t> wellPixels() {
    std::vector<std::uint8_t> well;
    for (int y = 20; y <= 460; ++y)
        for (int x = 324; x <= 544; ++x) well.push_back(pixelAt(x, y));
    return well;
}

class WellFillTest : public GameEndTest {
protected:
    // The ending's first 41 waits: the second before the fill and its 40 phases.
    std::vector<Moment> recordEnding() {
        std::vector<Moment> moments;
        machine.onSleep([&] {
            if (moments.size() == 41) return;
            Moment moment{machine.millis(), {}, wellPixels()};
            for (int row = 1; row <= wellRows; ++row) moment.rows[row] = lookOfRow(row);
            moments.push_back(std::move(moment));
        });
        score = 50;
        typeLater("x\x1B");
        gameEnd('o');
        machine.onSleep(nullptr);
        return moments;
    }
};

// The ending waits a second with nothing drawn, then closes the well from the top and
// the bottom at once: rows 1 and 20, 2 and 19, ... 10 and 11, each pair black, a colour,
// black, a colour, one phase per chirp's length; at the end every cell of every row is
// filled, with white edges.
TEST_F(WellFillTest, TheWellFillsPairByPairAfterASecond) {
    board[3][20] = pieceL;  // something in the well, kept until its row is reached
    drawWell('f');
    const std::vector<std::uint8_t> before = wellPixels();
    const std::uint64_t start = machine.millis();
    const std::vector<Moment> moments = recordEnding();
    ASSERT_EQ(moments.size(), 41u);
    EXPECT_EQ(moments[0].millis, start + 1000) << "one second first";
    EXPECT_EQ(moments[0].well, before) << "nothing drawn during that second";
    for (int phase = 1; phase <= 40; ++phase) {
        const Moment& now = moments[phase];
        const int s = (phase + 3) / 4;
        const bool coloured = phase % 2 == 0;
        EXPECT_EQ(now.millis - moments[phase - 1].millis, 1000u / 13) << "phase " << phase;
        const RowLook top = now.rows[s], bottom = now.rows[21 - s];
        EXPECT_EQ(top.fill, bottom.fill) << "phase " << phase << ": both rows in one colour";
        EXPECT_EQ(top.outline, coloured ? 15 : 0) << "phase " << phase;
        EXPECT_EQ(bottom.outline, coloured ? 15 : 0) << "phase " << phase;
        if (coloured) {
            EXPECT_TRUE(top.fill >= 1 && top.fill <= 14) << "phase " << phase << ": colour " << top.fill;
        } else {
            EXPECT_EQ(top.fill, 0) << "phase " << phase;
        }
        // The rows between the closing pair are as they were.
        const std::size_t rowPixels = 22 * 221, first = static_cast<std::size_t>(s) * rowPixels + 221;
        const std::size_t last = static_cast<std::size_t>(20 - s) * rowPixels;
        if (first < last) {
            EXPECT_TRUE(std::equal(before.begin() + first, before.begin() + last, now.well.begin() + first))
                << "phase " << phase << ": a row not reached yet changed";
        }
    }
    for (int row = 1; row <= wellRows; ++row) {
        const RowLook end = moments[40].rows[row];
        EXPECT_TRUE(end.fill >= 1 && end.fill <= 14 && end.outline == 15) << "row " << row << " after the fill";
    }
}

// Each coloured phase draws its colour from 1 to 14: over many endings each of the
// fourteen shows, and no other.
TEST_F(WellFillTest, TheColoursAreDrawnFromOneToFourteen) {
    std::set<int> colours;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        int driver = 0, mode = 0;
        InitGraph(driver, mode, "");
        quitRequested = false;
        machine.setSeed(seed);
        Randomize();
        const std::vector<Moment> moments = recordEnding();
        for (int phase = 2; phase <= 40 && phase < static_cast<int>(moments.size()); phase += 2)
            colours.insert(moments[phase].rows[(phase + 3) / 4].fill);
    }
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

// With sound on, the speaker falls silent at once and stays silent for the second.
TEST_F(GameEndTest, TheEndingSilencesTheSpeakerForItsSecond) {
    soundOn = true;
    Sound(440);
    const std::uint64_t start = machine.millis();
    score = 50;
    typeLater("x\x1B");
    gameEnd('o');
    ASSERT_GE(machine.tones().size(), 2u);
    EXPECT_EQ(machine.tones().front().endMillis, start);
    EXPECT_GE(machine.tones()[1].startMillis, start + 1000) << "the first chirp of the fill after the second";
}

// The table of nine: rank, name and score of every row where the game draws them, the
// new entry's name in light red and everything else of the list in white.
TEST_F(GameEndTest, TheHighScoreTableShowsEachColumnAndRow) {
    writeFile("vexel.his", "900 Ann\r\n800 Bob Two\r\n700 \r\n600 Dee\r\n500 Eve\r\n400 Fay\r\n300 Gus\r\n"
                           "200 Hal\r\n100 Ivy\r\n");
    score = 650;
    typeLater("xZed\r");
    machine.type("\x1B", machine.millis() + 200'000);
    int waits = 0;
    machine.onWaitForKey([&] {
        if (++waits != 2) return;  // the box, then the table
        const std::vector<std::pair<std::string, std::uint16_t>> rows = {
            {"Ann", 900}, {"Bob Two", 800}, {"", 700}, {"Zed", 650}, {"Dee", 600},
            {"Eve", 500}, {"Fay", 400}, {"Gus", 300}, {"Hal", 200}};
        Layout table{{{{160, 30, 480, 450}, 15}, {{162, 32, 478, 448}, 15}},
                     {{{4, 4, 159, 475}, 3}, {{481, 4, 635, 475}, 3}, {{4, 4, 635, 29}, 3}, {{4, 451, 635, 475}, 3},
                      {{161, 31, 479, 31}, 0}, {{162, 320, 478, 320}, 15}, {{377, 80, 423, 80}, 15},
                      {{192, 80, 230, 80}, 15}},
                     {{400, 70, "SCORE", 1, 15, 0}, {195, 70, "NAME", 1, 15, 0, Justify::left},
                      {180, 350, "This is the end of 'Vexel'.", 1, 13, 0, Justify::left},
                      {180, 380, "You can press :", 1, 13, 0, Justify::left},
                      {180, 400, "<  ESC  > to exit, or", 1, 13, 0, Justify::left},
                      {180, 425, "< ENTER > to start a new game", 1, 13, 0, Justify::left}}};
        for (int i = 1; i <= highScoreEntries; ++i) {
            const int y = 105 + 20 * (i - 1);
            const auto& [name, points] = rows[i - 1];
            table.labels.push_back({170, y, std::to_string(i) + ".", 1, 15, 0, Justify::left});
            if (!name.empty()) table.labels.push_back({195, y, name, 1, static_cast<std::uint8_t>(i == 4 ? 12 : 15), 0, Justify::left});
            table.labels.push_back({400, y, std::to_string(points), 1, 15, 0});
        }
        EXPECT_TRUE(showsLayout(table));
        EXPECT_TRUE(allPixels(195, 141, 300, 149, 0)) << "the empty name of rank 3 shows nothing";
        EXPECT_EQ(countPixels(162, 33, 478, 319, 12), countPixels(195, 161, 220, 168, 12)) << "light red only on Zed";
    });
    gameEnd('o');
    EXPECT_EQ(waits, 2);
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
            const Rect nameLine{110, 266, 530, 285};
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
