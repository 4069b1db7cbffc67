/*
 * Checks what the game reads from its picture file: the splash image, the seven info texts and the
 * exit banner. The coding tests feed the decoder bytes directly; the others write a picture file
 * through the fixture and compare the screen, palette and cursor. Things that vanish once a key is
 * pressed are checked in a callback that runs while the code waits for that key, so the key must
 * be queued and the callback set before the call. Missing, short or unreadable files must give
 * blanks or black.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_state.h"
#include "files/exit_banner.h"
#include "files/picture_file.h"
#include "files/splash.h"
#include "files/start_up.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "platform/crt/text_screen.h"
#include "tests/files/picture_fixture.h"
#include "tools/splash_art.h"

namespace vexel::testing {
namespace {

std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& codes) {
    // The filler 0xEE makes a column that the decoder skipped stand out from one it wrote as 0.
    std::vector<std::uint8_t> row(80, 0xEE);
    std::size_t at = 0;
    decodePlaneRow([&] { return at < codes.size() ? codes[at++] : std::uint8_t{0}; },
                   [&](int column, std::uint8_t value) { row[column] = value; });
    EXPECT_EQ(at, codes.size()) << "the row ends where its codes end";
    return row;
}

TEST(SplashCoding, LiteralsRunsAndCutRuns) {
    // A byte with both top bits set and a count in its low six bits starts a run; 192 has count 0
    // and stands for itself. A value such as 250 would look like a run, so it needs a run of one
    // before it. The row becomes 192, 250, then 63 sevens in bytes 2 to 64, the literals 0 to 4 in
    // 65 to 69, and ten of the twenty nines in 70 to 79.
    std::vector<std::uint8_t> codes{192, 193, 250};  // 192 is a literal, 193 a run of one
    codes.push_back(0xC0 | 63);
    codes.push_back(7);
    for (int i = 0; i < 5; ++i) codes.push_back(static_cast<std::uint8_t>(i));
    codes.push_back(0xC0 | 20);  // a run of 20 from byte 70: cut at 79
    codes.push_back(9);
    const auto row = decode(codes);
    EXPECT_EQ(row[0], 192);
    EXPECT_EQ(row[1], 250);
    EXPECT_EQ(row[2], 7);
    EXPECT_EQ(row[64], 7);
    EXPECT_EQ(row[65], 0);
    EXPECT_EQ(row[69], 4);
    EXPECT_EQ(row[70], 9);
    EXPECT_EQ(row[79], 9);
}

TEST(SplashCoding, ScramblingIsUndoneByPosition) {
    for (long p = 0; p < 740; ++p) {
        EXPECT_LT(scrambleValue(p), 13);
        EXPECT_EQ(unscramble(scramble('A', p), p), 'A');
    }
}

using PictureTest = PictureFileTest;

TEST_F(PictureTest, TheSplashShowsThePictureAndPutsThePaletteBack) {
    tools::drawSplashArt();
    // A copy is needed, because the framebuffer is cleared and redrawn below.
    const std::vector<std::uint8_t> art(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    writePictureFile();
    ClearDevice();
    machine.type("q");
    showSplash("vexel.pic");
    EXPECT_EQ(lastKey, 'q');
    EXPECT_TRUE(allPixels(0, 0, 639, 479, 0)) << "black afterwards";
    for (int entry = 0; entry < 16; ++entry)
        EXPECT_EQ(platform::framebuffer.paletteValue(entry), platform::standardPalette[entry]);
    // Shown while waiting for the key: the decoded image is the drawn one.
    machine.typeExtended(0x48);
    // Set inside the callback, so that the test fails if showSplash never waits for a key and the
    // checks in it never run.
    bool checked = false;
    machine.onWaitForKey([&] {
        checked = true;
        EXPECT_TRUE(std::equal(art.begin(), art.end(), platform::framebuffer.pixels().begin()));
        EXPECT_EQ(platform::framebuffer.paletteValue(8), 63);
        EXPECT_EQ(platform::framebuffer.paletteValue(2), 2);
    });
    showSplash("vexel.pic");
    EXPECT_TRUE(checked);
    EXPECT_EQ(lastKey, 0) << "an extended key leaves its second code waiting";
    EXPECT_TRUE(KeyPressed());
}

// Lengths are 15, 11, 11, 14, 10, 14 and 11. Blanks at either end belong to a text and must not be
// trimmed.
TEST_F(PictureTest, InfoTextsHaveTheirFixedLengths) {
    writePictureFile({"ABCDEFGHIJKLMNO", "  code two ", "three      ", "fourfourfourfo", "fivefivefi", "sixsixsixsixsi",
                      "seven      "});
    readInfoTexts();
    EXPECT_EQ(infoText[1], "ABCDEFGHIJKLMNO");
    EXPECT_EQ(infoText[2], "  code two ");
    EXPECT_EQ(infoText[3], "three      ");
    EXPECT_EQ(infoText[5], "fivefivefi");
    EXPECT_EQ(infoText[6], "sixsixsixsixsi");
    EXPECT_EQ(infoText[7], "seven      ");
}

TEST_F(PictureTest, AShortPictureFileGivesBlankTextsAndABlackSplashNotACrash) {
    writeFile("vexel.pic", "tiny");
    readInfoTexts();
    // Texts are numbered from 1, so entry 0 is a placeholder. A text that cannot be read still has
    // its full length, in blanks.
    constexpr std::size_t lengths[8] = {0, 15, 11, 11, 14, 10, 14, 11};
    for (int text = 1; text <= 7; ++text) EXPECT_EQ(infoText[text], std::string(lengths[text], ' ')) << text;
    // The splash waits for a key even when there is no picture to show.
    machine.type(" ");
    showSplash("vexel.pic");
    EXPECT_TRUE(allPixels(0, 0, 639, 479, 0));
}

TEST_F(PictureTest, APictureFileThatIsAFolderReadsAsEmpty) {
    std::filesystem::create_directory("vexel.pic");
    readInfoTexts();
    EXPECT_EQ(infoText[1], std::string(15, ' '));
    machine.type(" ");
    showSplash("vexel.pic");
    EXPECT_TRUE(allPixels(0, 0, 639, 479, 0));
}

TEST_F(PictureTest, TheExitBannerStandsInTenLinesWithItsColours) {
    writePictureFile();
    CloseGraph();
    machine.type("k");
    // The prompt is wiped after the key, so it has to be checked during the wait. It is 29
    // characters long and a blank follows, which puts the cursor in column 31.
    machine.onWaitForKey([&] {
        EXPECT_EQ(textRow(14), "Press any key to continue ...");
        EXPECT_EQ(WhereX(), 31) << "the cursor after its trailing blank";
        EXPECT_EQ(platform::textScreen.cell(1, 14).attribute, 0x0F) << "white on black";
    });
    showExitBanner();
    EXPECT_EQ(textRow(1), std::string(65, '='));
    EXPECT_EQ(textRow(10), std::string(65, '='));
    EXPECT_EQ(textRow(11), "");
    EXPECT_EQ(textRow(14), "") << "the prompt is gone";
    for (int column = 1; column <= 65; ++column) {
        // In the attribute byte the high digit is the background and the low one the text colour:
        // 0x1D is light magenta on blue, 0x1E yellow on blue.
        const bool magenta = (column >= 9 && column <= 13) || (column >= 40 && column <= 54);
        EXPECT_EQ(platform::textScreen.cell(column, 2).attribute, magenta ? 0x1D : 0x1E) << column;
    }
    EXPECT_EQ(platform::textScreen.cell(1, 1).attribute, 0x1E);
    EXPECT_EQ(platform::textScreen.cell(66, 1).attribute >> 4, 0) << "blue only behind the banner";
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 13);
    EXPECT_EQ(platform::textScreen.attribute(), 0x07);
    EXPECT_EQ(lastKey, 'k');
}

// An arrow at the prompt is taken whole: nothing of it is left for whatever reads next.
TEST_F(PictureTest, AnExtendedKeyAtTheExitBannerIsTakenWhole) {
    writePictureFile();
    CloseGraph();
    machine.typeExtended(scan::down);
    showExitBanner();
    EXPECT_FALSE(KeyPressed());
}

TEST_F(PictureTest, NoPictureFileNoBannerNoWait) {
    CloseGraph();
    // No key is queued here, so the call has to return without asking for one.
    showExitBanner();
    EXPECT_EQ(textRow(1), "");
}

}  // namespace
}  // namespace vexel::testing
