/*
 * Checks saved games at two levels: the text that formatSavedGame writes and loadSavedGame reads,
 * and the dialog that saves to or loads from the slot files vexel0.sav to vexel9.sav. Both work on
 * the game's global state, so a test sets values, saves, resets with newGame and loads, to see
 * what really came from the file. The dialog takes its keys from the simulated machine, which must
 * be queued before the call, and reports its outcome in lastKey: 13 after a save or load,
 * something else otherwise. A refused file must leave the running game alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/game_state.h"
#include "files/start_up.h"
#include "files/saved_game_file.h"
#include "files/saved_games.h"
#include "platform/graphics/graph.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class SavedGamesTest : public GameTest {
protected:
    void SetUp() override {
        // The base set-up comes first; newGame then gives each test score 0, level 1 and an empty
        // well.
        GameTest::SetUp();
        newGame();
    }
};

TEST_F(SavedGamesTest, TheFileHasTwentyTwoLinesInItsExactForm) {
    score = 1234;
    level = 3;
    lines = 12;
    fallInterval = 941;
    // The two cells fix the order of the board: board is indexed column first, but the file goes
    // row by row from the top. So board[10][1] ends the first board line and board[1][20] begins
    // the last.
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
    // Changed after the text was made, so the 9 expected below can only come from loading.
    pieceColor[3] = 1;
    ticksPerSecond = 500;
    // The text starts "777 2 250", and the blank at index 9 ends the third number. Everything from
    // there to the line end is swapped for 12345, an interval that must not survive loading. Level
    // 2 gives 970 at 1000 ticks a second, so at 500 it gives 485.
    ASSERT_TRUE(loadSavedGame(text.substr(0, text.find(' ', 9)) + " 12345" + text.substr(text.find('\r'))));
    EXPECT_EQ(score, 777);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(lines, 250);
    EXPECT_EQ(fallInterval, 485) << "from this machine's speed; the stored interval is ignored";
    EXPECT_EQ(board[4][17], 5);
    EXPECT_EQ(pieceColor[3], 9);
    EXPECT_EQ(piecePattern[3], 11);
}

// A saved game of the defaults with a score, a level and one locked cell, as text lines.
std::vector<std::string> savedLines() {
    std::vector<std::string> lines{"120 2 5 970", "3 1 4 1 1 1 2 1 6 1 5 1 14 1 "};
    // Resizing keeps the two lines already there and appends the 20 empty rows.
    lines.resize(2 + 20, "0 0 0 0 0 0 0 0 0 0 ");
    lines.back() = "0 0 0 0 0 0 0 0 0 6 ";
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

struct ReaderCase {
    const char* name;
    std::string text;
    // When this is false the three values after it are not looked at; the test checks instead that
    // the game has not changed.
    bool loads;
    std::uint16_t score;
    std::uint8_t level;
    std::uint8_t lastCell;  // board[10][20]
};

TEST_F(SavedGamesTest, TheReaderOnFixtureFiles) {
    auto fileLines = savedLines();
    // Swaps one line of the good file for another text, counting lines from 1 as the file does: 1
    // is the numbers, 2 the colours and patterns, 22 the bottom row.
    auto with = [&](int line, const std::string& text) {
        auto changed = fileLines;
        changed[line - 1] = text;
        return joined(changed);
    };
    std::string lfOnly;
    for (const auto& line : fileLines) lfOnly += line + "\n";
    // The refused values stand just outside the accepted ranges: cells 0 to 7, colours 1 to 14,
    // patterns 1 to 11, levels 1 to 132 and scores up to 65500. Ranges are checked after wrapping,
    // so 65656 becomes 120 and 258 becomes 2, and both load. With "120 2" as first line all later
    // numbers move up by two, so the seventh colour is read from the empty well as 0.
    const ReaderCase cases[] = {
        {"as written", joined(fileLines), true, 120, 2, 6},
        {"line ends of LF alone", lfOnly, true, 120, 2, 6},
        {"extra numbers are ignored", with(1, "120 2 5 970 8 9 10"), true, 120, 2, 6},
        {"an invalid number makes it and all after it 0", with(1, "120 2 5 abc"), false, 0, 0, 0},
        {"a short first line takes numbers from the next", with(1, "120 2"), false, 0, 0, 0},
        {"a number wider than its variable wraps", with(1, "65656 258 5 970"), true, 120, 2, 6},
        {"the end-of-file mark ends the reading", joined(fileLines).substr(0, 30) + "\x1A" + joined(fileLines).substr(30), false, 0, 0, 0},
        {"garbage", "this is not a saved game\r\n", false, 0, 0, 0},
        {"a cell above 7", with(22, "0 0 0 0 0 0 0 0 0 8 "), false, 0, 0, 0},
        {"colour 0", with(2, "0 1 4 1 1 1 2 1 6 1 5 1 14 1 "), false, 0, 0, 0},
        {"colour 15", with(2, "15 1 4 1 1 1 2 1 6 1 5 1 14 1 "), false, 0, 0, 0},
        {"pattern 12", with(2, "3 12 4 1 1 1 2 1 6 1 5 1 14 1 "), false, 0, 0, 0},
        {"level 0", with(1, "120 0 5 970"), false, 0, 0, 0},
        {"level 133", with(1, "120 133 5 970"), false, 0, 0, 0},
        {"a score above 65500", with(1, "65501 2 5 970"), false, 0, 0, 0},
        {"a negative cell", with(22, "0 0 0 0 0 0 0 0 0 -1 "), false, 0, 0, 0},
    };
    for (const ReaderCase& c : cases) {
        newGame();
        // Neither a new game's 0 nor the files' 120, so a reader that stored the score before
        // finding the damage would be noticed.
        score = 7;
        const bool loaded = loadSavedGame(c.text);
        EXPECT_EQ(loaded, c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(score, c.score) << c.name;
            EXPECT_EQ(level, c.level) << c.name;
            EXPECT_EQ(board[10][20], c.lastCell) << c.name;
            EXPECT_EQ(lines, 5) << c.name;
        } else {
            EXPECT_EQ(score, 7) << c.name << ": the game is untouched";
            EXPECT_EQ(level, 1) << c.name;
        }
    }
}

// The game always writes every number, so a file that ends before its last one was cut
// from outside, and loading it would fill the well's lower rows with nothing.
TEST_F(SavedGamesTest, AFileCutShortAnywhereIsRefused) {
    const std::string whole = joined(savedLines());
    // The last 6 in the text is the bottom right cell. Just a blank and the line end follow it, so
    // losing some of those three bytes does no harm, while a cut before them loses a number.
    const std::size_t lastNumberEnds = whole.rfind('6') + 1;
    for (std::size_t kept = 0; kept < whole.size(); ++kept) {
        newGame();
        EXPECT_EQ(loadSavedGame(whole.substr(0, kept)), kept >= lastNumberEnds) << "cut after " << kept << " bytes";
    }
}

// The longest slot the game can write loads from its file, and so does one a player
// edited by hand, with extra numbers at its line ends, up to the size no honest slot
// reaches; a larger file is refused without being read.
TEST_F(SavedGamesTest, TheLongestSlotAndAHandEditedOneLoadAndAHugeFileIsDamaged) {
    // The widest value each number can have, so the text is as long as it gets: 21 bytes for the
    // first line, 44 for the second and 20 rows of 22, which makes 505.
    score = 65500, level = 132, lines = 255, fallInterval = 65535;
    for (int type = 1; type <= 7; ++type) pieceColor[type] = 14, piecePattern[type] = 11;
    for (auto& column : board) column.fill(7);
    const std::string longest = formatSavedGame();
    EXPECT_EQ(longest.size(), longestSlotFile);
    std::string edited;
    // Puts three extra numbers before each line end and then steps over the two bytes of that line
    // end. The reader has to drop them, or they would be taken for the next line's values.
    for (std::size_t at = 0, end; (end = longest.find("\r\n", at)) != std::string::npos; at = end + 2)
        edited += longest.substr(at, end - at) + "  99 12345 -7\r\n";
    // Exactly as long as the limit, which is still accepted; the next case adds one byte and is
    // refused.
    const std::string padded = longest + std::string(slotFileLimit - longest.size(), ' ');
    const struct {
        const char* name;
        std::string text;
        // The lastKey expected after Enter: 13 when the slot loaded, 27 when it was refused, the
        // same value that Escape leaves.
        int endKey;
    } cases[] = {
        {"the longest", longest, 13},
        {"extra numbers at every line end", edited, 13},
        {"blanks up to the limit", padded, 13},
        {"a byte over the limit", padded + " ", 27},
        {"a mebibyte of blanks after it", longest + std::string(1 << 20, ' '), 27},
    };
    for (const auto& c : cases) {
        writeFile("vexel0.sav", c.text);
        newGame();
        machine.type("\r");
        savedGamesDialog('l');
        EXPECT_EQ(lastKey, c.endKey) << c.name;
        EXPECT_EQ(score, c.endKey == 13 ? 65500 : 0) << c.name;
    }
}

TEST_F(SavedGamesTest, AFileFromAnotherMachineGetsThisMachinesFallInterval) {
    ticksPerSecond = 2000;
    level = 2;
    fallInterval = fallIntervalFor(2);
    const std::string text = formatSavedGame();
    // The interval was worked out at 2000 ticks a second, so keeping the stored number would give
    // this machine the wrong speed. It must be computed again from the level.
    ticksPerSecond = 1000;
    ASSERT_TRUE(loadSavedGame(text));
    EXPECT_EQ(fallInterval, 970);
}

TEST_F(SavedGamesTest, SaveThenLoadRestoresEverySavedValueAndNothingElse) {
    score = 3210;
    level = 7;
    lines = 44;
    pieceColor[5] = 13;
    piecePattern[5] = 9;
    board[6][12] = 3;
    machine.type("\r");
    savedGamesDialog('s');
    // Wipes what was saved, so that the values below have to come back from the slot. The options
    // and the piece set after this are not in the file, and loading must leave them as they are.
    newGame();
    setDefaultOptions();
    soundOn = false;
    gridOn = true;
    currentType = pieceS;
    nextType = pieceL;
    blockX = {0, 1, 2, 3, 4};
    blockY = {0, 5, 5, 6, 6};
    machine.type("\r");
    savedGamesDialog('l');
    EXPECT_EQ(lastKey, 13);
    EXPECT_EQ(score, 3210);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(lines, 44);
    EXPECT_EQ(pieceColor[5], 13);
    EXPECT_EQ(piecePattern[5], 9);
    EXPECT_EQ(board[6][12], 3);
    EXPECT_EQ(fallInterval, fallIntervalFor(7));
    EXPECT_TRUE(gridOn);
    EXPECT_FALSE(soundOn);
    EXPECT_EQ(currentType, pieceS);
    EXPECT_EQ(nextType, pieceL);
    EXPECT_EQ(blockY[3], 6);
}

TEST_F(SavedGamesTest, AFailedSaveKeepsTheOldSlotAndIsNotReportedAsSaved) {
    writeFile("vexel0.sav", "old game\r\n");
    // The existing slot may not be written, so the save fails although the folder itself is
    // writable.
    std::filesystem::permissions("vexel0.sav", std::filesystem::perms::owner_read);  // made read-only
    machine.type("\r");
    const auto start = machine.millis();
    savedGamesDialog('s');
    // A caller tells success by 13 in lastKey, so a failed save has to end with another value.
    EXPECT_NE(lastKey, 13);
    EXPECT_GE(machine.millis() - start, 2000u) << "SAVE FAILED for two seconds";
    EXPECT_EQ(readFile("vexel0.sav"), "old game\r\n");
}

TEST_F(SavedGamesTest, ADamagedSlotIsNotLoaded) {
    // The file has three of its numbers and then ends. The 1 would be the score, so a score of 55
    // afterwards shows that nothing was stored on the way.
    writeFile("vexel0.sav", "1 2 3\r\n");
    score = 55;
    machine.type("\r");
    savedGamesDialog('l');
    EXPECT_NE(lastKey, 13);
    EXPECT_EQ(score, 55);
}

TEST_F(SavedGamesTest, LoadingWithoutSavedGamesSaysSoForTwoSeconds) {
    const auto start = machine.millis();
    // No key is queued: with no slot to choose from, the dialog ends by itself and leaves a blank
    // in lastKey.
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
    // Up does nothing on slot 0, then two steps down lead to slot 2. The text compared is score
    // 42, level 1, 0 lines and the first two digits of the interval.
    EXPECT_EQ(readFile("vexel2.sav").substr(0, 9), "42 1 0 10");
    EXPECT_EQ(GetColor(), 15);
    // Twelve steps are more than the nine between the first and last slot, so a selection that
    // wrapped round would end somewhere other than slot 9.
    for (int i = 0; i < 12; ++i) machine.typeExtended(0x50);
    machine.type("\r");
    savedGamesDialog('s');
    EXPECT_TRUE(std::filesystem::exists("vexel9.sav")) << "down on slot 9 stays";
}

TEST_F(SavedGamesTest, LoadingIgnoresEnterOnAFreeSlotAndEscapeChangesNothing) {
    score = 900;
    writeFile("vexel1.sav", formatSavedGame());
    newGame();
    // Enter is ignored here and the dialog goes on reading keys, so the next two move to slot 1
    // and load it.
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
    // Slot 1 still holds a score of 900, so 0 shows that Escape loaded nothing.
    EXPECT_EQ(score, 0);
}

TEST_F(SavedGamesTest, UsedSlotsShowInRed) {
    writeFile("vexel3.sav", formatSavedGame());
    machine.type("\x1B");
    savedGamesDialog('s');
    // The areas counted lie inside the slots' frames: slot 3 spans rows 163 to 193 and slot 2 rows
    // 133 to 163. Colour 4 is red and 15 white.
    EXPECT_GT(countPixels(435, 172, 515, 188, 4), 0) << "SAVE 3";
    EXPECT_EQ(countPixels(435, 142, 515, 158, 4), 0) << "[ Nil ] in slot 2";
    EXPECT_GT(countPixels(435, 142, 515, 158, 15), 0);
}

// The panel's opening frame: an outline of the panel's size travels from (0, 379) by
// three pixels a step to the right and up, one step every ticksPerSecond div 65 ms (15),
// each outline erased before the next, until it stands at (350, 50) after 117 steps.
TEST_F(SavedGamesTest, ThePanelZoomsInStepByStep) {
    struct Step {
        std::uint64_t millis;
        bool outlineThere;
        int whitePixels;
    };
    std::vector<Step> steps;
    // Runs at each sleep of the zoom, when one outline is on the screen. The number of steps
    // recorded so far is therefore the number of the current step, from 0.
    machine.onSleep([&] {
        const int n = static_cast<int>(steps.size());
        // The position stops at the panel's corner in each direction by itself: y reaches 50 at
        // step 110, while x is still at 348 in step 116. The screen's last row is 479, so the
        // outline's lower edge is off the screen while y is above 99.
        const int x = std::min(3 * n, 350), y = std::max(379 - 3 * n, 50), bottom = std::min(y + 380, 479);
        const bool there = allPixels(x, y, x + 250, y, 15) && allPixels(x, y, x, bottom, 15) &&
                           allPixels(x + 250, y, x + 250, bottom, 15) && (bottom < y + 380 || allPixels(x, bottom, x + 250, bottom, 15));
        // Two sides with their corners, plus 249 pixels for each horizontal edge in view, since
        // the corners are already counted. At step 0 the sides run from 379 to 479 and the lower
        // edge is hidden, which gives 2 * 101 + 249 = 451. Subtracting this from all white pixels
        // leaves 0 unless an older outline was not erased.
        const int outline = 2 * (bottom - y + 1) + (bottom < y + 380 ? 249 : 2 * 249);
        steps.push_back({machine.millis(), there, countPixels(0, 0, 639, 479, 15) - outline});
    });
    const std::uint64_t start = machine.millis();
    // Queued before the dialog opens; it does not cut the zoom short and closes the dialog
    // afterwards.
    machine.type("\x1B");
    savedGamesDialog('s');
    // Stops the test here if the count differs, because the step numbers used below would then
    // mean nothing.
    ASSERT_EQ(steps.size(), 117u);
    for (std::size_t n = 0; n < steps.size(); ++n) {
        // The clock already includes the current sleep when the callback runs, so step 0 is seen
        // at 15 ms and step 116 at 1755.
        EXPECT_EQ(steps[n].millis, start + 15 * (n + 1)) << "step " << n;
        EXPECT_TRUE(steps[n].outlineThere) << "step " << n;
        EXPECT_EQ(steps[n].whitePixels, 0) << "step " << n << ": white beside the one outline";
    }
}

// The slot whose selection frame (390, 73 + 30n)-(560, 103 + 30n) is drawn while the side
// edges of every other slot's frame are black; -1 when that is not so. Neighbouring
// frames share their top and bottom edges.
int framedSlot() {
    int found = -1;
    for (int n = 0; n <= 9; ++n) {
        const int top = 73 + 30 * n, bottom = 103 + 30 * n;
        const bool drawn = allPixels(390, top, 560, top, 15) && allPixels(390, bottom, 560, bottom, 15) &&
                           allPixels(390, top, 390, bottom, 15) && allPixels(560, top, 560, bottom, 15);
        // The top and bottom rows are left out, because a neighbour's frame may have drawn the
        // corner pixels there.
        const bool erased = allPixels(390, top + 1, 390, bottom - 1, 0) && allPixels(560, top + 1, 560, bottom - 1, 0);
        // A second drawn frame does not pass this test once found is set; its sides are not black
        // either, so the result becomes -1.
        if (drawn && found == -1) found = n;
        else if (!erased) return -1;
    }
    return found;
}

TEST_F(SavedGamesTest, TheDialogsPanelHintAndSelectionFrame) {
    // One key a second once the panel's zoom is over.
    machine.typeExtended(0x50, 5000);
    machine.typeExtended(0x50, 6000);
    machine.typeExtended(0x48, 7000);
    machine.type("\x1B", 8000);
    std::vector<int> frames;
    // Called before each key is read, so frames records the selection that the previous key led
    // to. The layout is compared at the first wait alone, while slot 0 is framed.
    machine.onWaitForKey([&] {
        frames.push_back(framedSlot());
        if (frames.size() > 1) return;
        EXPECT_TRUE(showsLayout({{{{350, 50, 600, 430}, 15}, {{352, 52, 598, 428}, 15}},
                                 {{{351, 51, 599, 51}, 0}, {{353, 53, 597, 72}, 0}},
                                 {{475, 400, "<ENTER> Accept  <ESC> Cancel", 1, 15, 0},
                                  {475, 90, "[ Nil ]", 2, 15, 0}, {475, 360, "[ Nil ]", 2, 15, 0}}}));
    });
    savedGamesDialog('s');
    // Start, down, down, up. Escape ends the dialog, so there is no fifth wait.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(framedSlot(), -1) << "Escape erases the frame";
}

}  // namespace
}  // namespace vexel::testing
