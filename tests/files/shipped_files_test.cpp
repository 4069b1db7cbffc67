/*
 * Compares the game's built and source data files with each other, then checks how the start-up
 * and picture readers cope with cut or missing files. Expected texts come from the source tree and
 * the expected image from the drawing tool, while the picture file comes from the staging folder.
 * Keys are scripted ahead of the calls that wait for them, and a hook that runs at the wait looks
 * at the screen while it is still up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/exit_banner.h"
#include "files/splash.h"
#include "files/start_up.h"
#include "platform/crt/cp437.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "platform/crt/text_screen.h"
#include "tests/files/picture_fixture.h"
#include "tools/splash_art.h"

namespace vexel::testing {
namespace {

// The callers index the result directly, so the text files must hold at least seven info texts and
// ten banner lines.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

const std::filesystem::path source{VEXEL_SOURCE_DIR};
const std::filesystem::path staged = std::filesystem::path(VEXEL_TEST_OUTPUT_DIR) / ".." / "run";

using ShippedFilesTest = PictureFileTest;

TEST_F(ShippedFilesTest, TheBuiltPictureFileGivesBackItsTextsBannerAndImage) {
    // copy_file throws if the target exists, so the working folder must not hold a vexel.pic yet.
    std::filesystem::copy_file(staged / "vexel.pic", "vexel.pic");
    readInfoTexts();
    const auto texts = linesOf(source / "data" / "info_texts.txt");
    for (int text = 1; text <= 7; ++text) EXPECT_EQ(infoText[text], texts[text - 1]);

    tools::drawSplashArt();
    // A copy is needed because clearing the screen and showing the splash both overwrite the
    // framebuffer; the clearing keeps the tool's own drawing from passing for the decoded one.
    const std::vector<std::uint8_t> art(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    ClearDevice();
    bool same = false;
    machine.onWaitForKey([&] { same = std::equal(art.begin(), art.end(), platform::framebuffer.pixels().begin()); });
    machine.type(" ");
    showSplash("vexel.pic");
    EXPECT_TRUE(same) << "the splash decodes to the picture the tool drew";

    CloseGraph();
    machine.onWaitForKey(nullptr);
    machine.type(" ");
    showExitBanner();
    const auto banner = linesOf(source / "data" / "banner.txt");
    for (int line = 1; line <= 10; ++line) {
        std::string expected = platform::cp437FromUtf8(banner[line - 1]);
        // Padding comes after the conversion, when one byte is one screen column; in UTF-8 a
        // line-drawing character would count as several.
        expected.resize(65, ' ');
        EXPECT_EQ(textRow(line, 65), expected) << "line " << line;
    }
}

TEST_F(ShippedFilesTest, TheHighScoreFileHasNineEmptyEntries) {
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "0 \r\n";
    EXPECT_EQ(readFile((source / "data" / "vexel.his").string()), nine);
}

TEST_F(ShippedFilesTest, APictureFileCutShortLeavesBlanksAndBlack) {
    writePictureFile();
    const std::string whole = readFile("vexel.pic");
    // The banner fills bytes 0 to 649 and the texts end at 740, so 649 and 739 each fall one byte
    // short of a boundary.
    for (std::size_t length : {0u, 1u, 300u, 649u, 650u, 700u, 739u, 780u, 5000u}) {
        writeFile("vexel.pic", whole.substr(0, length));
        readInfoTexts();
        EXPECT_EQ(infoText[1].size(), 15u) << length;
        // Length 739 leaves 10 characters and one blank, 700 leaves 11 blanks, and 780 leaves the
        // text whole.
        const std::size_t seventh = std::clamp<std::size_t>(length, 729, 740) - 729;
        EXPECT_EQ(infoText[7], testInfoTexts[6].substr(0, seventh) + std::string(11 - seventh, ' ')) << length;
        int driver = 0, mode = 0;
        InitGraph(driver, mode, "");
        machine.type(" ");
        bool blackBelow = false;
        machine.onWaitForKey([&] { blackBelow = allPixels(0, 400, 639, 479, 0); });
        showSplash("vexel.pic");
        machine.onWaitForKey(nullptr);
        EXPECT_TRUE(blackBelow) << "the picture is black where the file has ended, " << length;
        CloseGraph();
        machine.type(" ");
        showExitBanner();
        // The last banner row starts at byte 585: a length of 649 gives 64 equals signs and one
        // blank.
        const std::size_t tenth = std::clamp<std::size_t>(length, 585, 650) - 585;
        EXPECT_EQ(textRow(10, 65), std::string(tenth, '=') + std::string(65 - tenth, ' ')) << length;
    }
}

TEST_F(ShippedFilesTest, WithOnlyTheHighScoreFileMissingTheBannerFollowsTheReport) {
    writeFile("EGAVGA.BGI", "");
    writePictureFile();
    machine.type("\r");
    bool reportShown = false;
    machine.onWaitForKey([&] {
        // Set but never cleared here, since the hook runs again at the banner's wait, when this
        // row no longer names the file.
        if (textRow(6).rfind("VEXEL.HIS", 0) == 0) reportShown = true;
    });
    machine.type("k");
    CloseGraph();
    mainProgram();
    EXPECT_TRUE(reportShown);
    EXPECT_EQ(textRow(1, 65), std::string(65, '=')) << "the banner replaced the report";
    EXPECT_EQ(WhereY(), 13);
}

TEST_F(ShippedFilesTest, WithThePictureFileMissingNoBannerFollows) {
    writeFile("EGAVGA.BGI", "");
    machine.type("\r");
    CloseGraph();
    mainProgram();
    EXPECT_EQ(textRow(6).substr(0, 9), "VEXEL.PIC");
    EXPECT_EQ(textRow(7).substr(0, 9), "VEXEL.HIS");
    // Enter is the only key scripted, and the report's rows are still on the screen at the end.
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u);
}

}  // namespace
}  // namespace vexel::testing
