/*
 * Checks the pause screen, which blanks the well and collects typed characters into a word until
 * space ends the pause. A word that matches one of the secret texts has an effect: emptying the
 * well, adding points or running an animation. The fixture leaves settled cells in row 20, so
 * board[1][20] tells whether the well was emptied. Time is measured on the test machine's clock,
 * which lets the animation's length be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "menus/pause_screen.h"
#include "platform/crt/crt.h"
#include "platform/crt/key_buffer.h"
#include "screen/play_screen.h"
#include "screen/well.h"
#include "platform/graphics/font8x8.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class PauseTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startDrawnGame(pieceO);
        currentType = pieceT;
        blockX = {0, 5, 4, 5, 6};
        blockY = {0, 9, 10, 10, 10};
        // Column 5 stays open, so the row is one cell short of full.
        for (int column = 1; column <= 10; ++column) board[column][20] = column == 5 ? 0 : 3;
        drawWell('f');
        drawWell('n');
    }
};

TEST_F(PauseTest, SpaceAtOnceRedrawsTheWellAndThePiece) {
    machine.type(" ");
    bool looked = false;
    machine.onWaitForKey([&] {
        looked = true;
        // Read while paused, this cell must be black although the board still holds a 3 there;
        // after the pause the same pixel has its colour back.
        EXPECT_EQ(pixelAt(cellLeft(1) + 5, cellTop(20) + 5), 0) << "the well is blanked while paused";
        EXPECT_GT(countPixels(386, 142, 482, 158, 15), 0) << "PAUSED";
    });
    pauseScreen();
    EXPECT_TRUE(looked);
    EXPECT_EQ(pixelAt(cellLeft(1) + 5, cellTop(20) + 5), pieceColor[3]);
    EXPECT_EQ(pixelAt(cellLeft(5) + 5, cellTop(9) + 5), 6);
}

TEST_F(PauseTest, TheFirstCodeEmptiesTheWell) {
    machine.type("Bricksclear ");
    pauseScreen();
    EXPECT_EQ(board[1][20], 0);
    EXPECT_EQ(blockY[1], 9) << "the piece is untouched";
}

TEST_F(PauseTest, WordsAreCollectedExactly) {
    const std::string attempts[] = {"bricksclear ", "Bricks1clear ", "Brickxclear ", "Bricksclearr "};
    const std::string near[] = {"case differs", "digits are dropped: matches", "a wrong letter", "too long"};
    for (int i = 0; i < 4; ++i) {
        // The second attempt empties the well, so the cell is filled again before each one.
        board[1][20] = 3;
        machine.type(attempts[i]);
        pauseScreen();
        // Only index 1 may match: its digit is dropped and leaves the right word. The other three
        // end the pause without any effect.
        EXPECT_EQ(board[1][20] == 0, i == 1) << near[i];
    }
}

TEST_F(PauseTest, ExtendedKeysCountByTheirSecondCode) {
    // An extended key sends 0 and then a scan code, and the codes of the arrows are the letters H,
    // K, M and P. A word of just these letters can be typed with arrows, provided the zeros are
    // not collected.
    infoText[2] = "HKMPHKMPHKM";
    for (int i = 0; i < 11; ++i) machine.typeExtended(std::string_view("HKMPHKMPHKM")[i]);
    machine.type(" ");
    pauseScreen();
    EXPECT_EQ(board[1][20], 0);
}

TEST_F(PauseTest, TheThirdCodeAddsPointsUpToTheCap) {
    machine.type("BonusForVexels ");
    pauseScreen();
    EXPECT_EQ(score, 21000);
    // 21000 points at 500 a level give 42 + 1 = 43; level and fall interval have to follow the
    // score at once.
    EXPECT_EQ(level, 43);
    EXPECT_EQ(fallInterval, fallIntervalFor(43));
    score = 60000;
    machine.type("BonusForVexels ", machine.millis());
    pauseScreen();
    // 60000 + 21000 would be 81000, so the sum stops at the cap.
    EXPECT_EQ(score, 65500);
}

TEST_F(PauseTest, TheAnimationRunsUntilAKeyAndLeavesThatKey) {
    machine.type("THANKS_ALOT ");
    machine.type("g", 20'000);
    const auto start = machine.millis();
    pauseScreen();
    // One round is 20 letters at 76 + 200 ms, a 3000 ms wait, 18 * 8 hearts at 40 ms and another
    // 3000 ms: 5520 + 3000 + 5760 + 3000 = 17280 ms. The divisions drop fractions on purpose of
    // matching whole-millisecond waits.
    const auto round = 20u * (1000 / 13 + 1000 / 5) + 3000 + 18 * 8 * (1000 / 25) + 3000;
    // The key at 20000 ms falls between 17280 and 34560, and the round in progress is still played
    // to its end.
    EXPECT_EQ(machine.millis() - start, 2 * round) << "the key came during the second round";
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'g');
}

TEST_F(PauseTest, AKeyAlreadyWaitingMeansNoAnimation) {
    // The space ends the word, so x is already in the buffer when the animation would start; it
    // must stay there and no time may pass.
    machine.type("THANKS_ALOT x");
    const auto start = machine.millis();
    pauseScreen();
    EXPECT_EQ(machine.millis(), start);
    EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(PauseTest, TheTwentyFirstCharacterIsDropped) {
    // The text has exactly 20 characters. The u typed after them is not stored, so the word still
    // matches.
    infoText[2] = "abcdefghijklmnopqrst";
    machine.type("abcdefghijklmnopqrstu ");
    pauseScreen();
    EXPECT_EQ(board[1][20], 0);
}

// The black areas stop just short of the texts: PAUSED is 16 pixels high around y 150 and fills
// rows 142 to 157, between areas ending at 141 and starting at 158.
TEST_F(PauseTest, GoldenPauseScreen) {
    // Only the well changes: it holds the two texts and nothing else.
    const Layout paused{
        {{{0, 0, 639, 479}, 15}, {{56, 25, 318, 57}, 13}},
        {{{324, 20, 544, 141}, 0}, {{324, 158, 544, 341}, 0}, {{324, 358, 544, 460}, 0}, {{545, 20, 589, 460}, 7}},
        {{434, 150, "PAUSED", 2, 15, 0}, {434, 350, "PRESS SPACE", 2, 15, 0}, {187, 90, "Next", 2, 4, 7}},
    };
    bool looked = false;
    machine.onWaitForKey([&] {
        looked = true;
        EXPECT_TRUE(matchesGolden("pause_screen"));
        EXPECT_TRUE(showsLayout(paused));
        machine.onWaitForKey(nullptr);
    });
    machine.type(" ");
    pauseScreen();
    EXPECT_TRUE(looked);
}

// The colour a text was drawn in: the first pixel of its box that is not black.
std::uint8_t inkOf(int x, int y, int size, int characters) {
    // A character is 8 * size pixels square and the text is centred on x, y: one character at size
    // 3 covers x - 12 to x + 11. An all black box gives 0.
    const int width = 8 * size * characters, height = 8 * size;
    for (int py = y - height / 2; py < y + height / 2; ++py)
        for (int px = x - width / 2; px < x + width / 2; ++px)
            if (pixelAt(px, py) != 0) return pixelAt(px, py);
    return 0;
}

// The letters at the first three-second wait of a round, the hearts at the second.
TEST_F(PauseTest, TheAnimationsLettersAndHeartsStandInTheirPlaces) {
    struct Letter {
        int x, y;
        char character;
    };
    std::vector<Letter> letters;
    for (int j = 1; j <= 6; ++j) letters.push_back({25 * j + 348, 90, "THANKS_ALOT"[j - 1]});
    // Index 6 is the underscore, which is not drawn, so the second line starts at index 7. The
    // lines hold 6, 4, 3 and 7 letters, 20 in all.
    for (int j = 7; j <= 10; ++j) letters.push_back({25 * (j - 6) + 372, 190, "THANKS_ALOT"[j]});
    for (int j = 11; j <= 13; ++j) letters.push_back({25 * (j - 10) + 382, 290, "FORPLAYING"[j - 11]});
    for (int j = 14; j <= 20; ++j) letters.push_back({25 * (j - 13) + 337, 390, "FORPLAYING"[j - 11]});
    ASSERT_NE(platform::glyphOf(0x03)[3] & 0x10, 0) << "the heart's dot that gives a row's colour";
    machine.type("THANKS_ALOT ");
    machine.type("g", 5000);
    int longWaits = 0;
    std::uint64_t last = machine.millis();
    machine.onSleep([&] {
        // The clock's advance since the previous sleep identifies the two long pauses. last must
        // be updated on every sleep, or short waits would add up and hide them.
        const bool longWait = machine.millis() - last == 3000;
        last = machine.millis();
        // longWaits counts long waits only, because the test on its left ends the condition first
        // for short ones.
        if (!longWait || ++longWaits > 2) return;
        if (longWaits == 1) {
            for (const Letter& l : letters) {
                const std::uint8_t ink = inkOf(l.x, l.y, 3, 1);
                EXPECT_TRUE(ink >= 9 && ink <= 14) << l.character << ": " << int(ink);
                EXPECT_TRUE(showsText(l.x, l.y, std::string(1, l.character), 3, ink, 0));
            }
            return;
        }
        // Each heart centred in its cell at size 3, the same colour along a row; its box
        // overlaps the neighbours', so only the part no later cell touches is compared.
        for (int r = 2; r <= 19; ++r) {
            // The glyph is 24 pixels wide in a cell of 22 and starts one pixel before it, so this
            // point is 11 pixels in; 11 / 3 = 3 is the row and column of the dot asserted above.
            const std::uint8_t ink = pixelAt(cellLeft(2) + 10, cellTop(r) + 10);
            EXPECT_TRUE(ink >= 9 && ink <= 14) << "row " << r << ": " << int(ink);
            // Columns 2 to 9 in rows 2 to 19 are the 18 * 8 hearts of a round.
            for (int c = 2; c <= 9; ++c) {
                const Rect own{cellLeft(c), cellTop(r), cellLeft(c) + 20, cellTop(r) + 20};
                EXPECT_TRUE(showsText((c - 1) * 22 + 335, (r - 1) * 22 + 31, "\x03", 3, ink, 0, Justify::centre, &own))
                    << c << "," << r;
            }
        }
        EXPECT_TRUE(allPixels(cellLeft(1), cellTop(1), cellLeft(10) + 22, cellTop(1), 0)) << "row 1 stays free";
    });
    pauseScreen();
    // The key at 5000 ms arrives during the first round, so exactly one round is played, with its
    // two long waits.
    EXPECT_EQ(longWaits, 2);
}

}  // namespace
}  // namespace vexel::testing
