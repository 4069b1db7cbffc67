/*
 * Draws the play screen into the shared framebuffer and checks it pixel by pixel, together with
 * the counters, zoom frame, box clearing and block drawing behind it. The fixture prepares a new
 * game, test texts and a known next piece; a test that needs the whole screen then calls
 * drawPlayScreen itself before reading pixels. Rectangles include both corners, and colours are
 * palette numbers. Sound and animation are judged by the machine's recorded tones and its clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_state.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/painter.h"
#include "screen/drawing.h"
#include "screen/play_screen.h"
#include "tests/info_texts.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

class PlayScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        newGame();
        useTestInfoTexts();
        // Set after newGame, so the preview shows a Z whatever newGame left there.
        nextType = pieceZ;
    }
};

TEST_F(PlayScreenTest, RegionsHaveTheirColours) {
    drawPlayScreen();
    EXPECT_EQ(pixelAt(0, 0), 15);
    EXPECT_EQ(pixelAt(639, 479), 15);
    EXPECT_EQ(pixelAt(3, 3), 15);
    EXPECT_EQ(pixelAt(636, 476), 15);
    EXPECT_EQ(pixelAt(50, 15), 15);
    EXPECT_EQ(pixelAt(1, 1), 0) << "between the two outer outlines stays black";
    EXPECT_TRUE(allPixels(4, 4, 635, 14, 9)) << "the light-blue band";
    EXPECT_TRUE(allPixels(4, 466, 635, 475, 9));
    EXPECT_TRUE(allPixels(4, 16, 49, 464, 9));
    EXPECT_EQ(pixelAt(51, 16), 7);
    EXPECT_EQ(pixelAt(589, 464), 7);
    // The well is 10 columns by 20 rows at a 22-pixel pitch plus one closing edge: 324 + 220 = 544
    // and 20 + 440 = 460.
    EXPECT_TRUE(allPixels(324, 20, 544, 460, 0)) << "the empty well";
    EXPECT_TRUE(allPixels(122, 250, 140, 260, 0));
}

TEST_F(PlayScreenTest, EdgeLinesFrameTheSmallBoxesAboveAndLeft) {
    drawPlayScreen();
    const int edges[][4] = {
        {138, 104, 236, 104}, {137, 104, 137, 203}, {122, 249, 252, 249}, {121, 249, 121, 300},
        {96, 349, 156, 349},  {95, 349, 95, 385},   {218, 349, 278, 349}, {217, 349, 217, 385},
    };
    for (const auto& e : edges) EXPECT_TRUE(allPixels(e[0], e[1], e[2], e[3], 15)) << e[0] << "," << e[1];
    EXPECT_EQ(pixelAt(237, 150), 7) << "no edge on the right";
    EXPECT_EQ(pixelAt(180, 204), 7) << "no edge below";
}

TEST_F(PlayScreenTest, LabelsAndTitleAreInTheirColours) {
    drawPlayScreen();
    EXPECT_GT(countPixels(56 + 1, 26, 317, 56, 14), 0) << "title in yellow";
    EXPECT_EQ(pixelAt(56, 25), 13) << "title frame light magenta";
    // Size 2 letters are 16 pixels wide, so the four of Next, centred on x 187, span 155 to 219.
    EXPECT_GT(countPixels(155, 82, 219, 98, 4), 0) << "Next";
    EXPECT_GT(countPixels(147, 227, 227, 243, 5), 0) << "SCORE";
    EXPECT_GT(countPixels(106, 336, 146, 344, 1), 0) << "Level, size 1";
    // The rows just above the size 1 label must be free of its colour; letters of double height
    // around y 340 would reach up to 332.
    EXPECT_EQ(countPixels(100, 330, 150, 335, 1), 0);
    EXPECT_GT(countPixels(139, 446, 235, 454, 15), 0) << "< ESC > MENU";
    // Drawing the screen must leave text size 2 and white as the current settings, although it
    // used size 1 and other colours on the way.
    EXPECT_EQ(platform::painter.textSize(), 2);
    EXPECT_EQ(GetColor(), 15);
}

TEST_F(PlayScreenTest, CountersShowPlainDigitsCentredInTheirBoxes) {
    drawPlayScreen();
    score = 65500;
    drawCounter('s');
    EXPECT_EQ(countPixels(122, 250, 146, 300, 15), 0);
    EXPECT_GT(countPixels(147, 267, 226, 282, 15), 0) << "five digits, 80 pixels wide, around x 187";
    EXPECT_EQ(countPixels(228, 250, 252, 300, 15), 0);
    score = 0;
    drawCounter('s');
    // One digit 16 pixels wide around x 187 starts at 179, so any white up to 178 would be left
    // over from 65500.
    EXPECT_EQ(countPixels(122, 250, 178, 300, 15), 0) << "0 is one digit";
    // The pixels are copied because the framebuffer is drawn on in place; a counter letter that is
    // not known must change none of them.
    const std::vector<std::uint8_t> before(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    drawCounter('x');
    EXPECT_TRUE(std::equal(before.begin(), before.end(), platform::framebuffer.pixels().begin()));
}

TEST_F(PlayScreenTest, WithSoundOnTheScreenSoundsThePreviewChirp) {
    soundOn = true;
    drawPlayScreen();
    EXPECT_EQ(machine.tones().size(), 6u);
}

TEST_F(PlayScreenTest, ZoomFrameLeavesOnlyTheTargetOutline) {
    struct Case {
        std::int16_t x1, y1, x2, y2;
        std::uint64_t steps;
    };
    const Case cases[] = {{188, 115, 442, 365, 88}, {0, 379, 100, 450, 1}, {2, 400, 50, 420, 1}, {346, 196, 522, 284, 116}};
    for (const Case& c : cases) {
        SetFillStyle(solidFill, 7);
        Bar(0, 0, 639, 479);
        const auto start = machine.millis();
        zoomFrame(c.x1, c.y1, c.x2, c.y2);
        // The division is between integers, so a step lasts 15 ms: 88 steps take 1320 ms.
        EXPECT_EQ(machine.millis() - start, c.steps * (1000 / 65)) << c.x1 << "," << c.y1;
        int outline = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // The grey laid down before the zoom makes leftovers visible: a pixel off the
                // target outline must be grey again, whatever frames passed over it.
                const bool onOutline = ((x == c.x1 || x == c.x2) && y >= c.y1 && y <= c.y2) ||
                                       ((y == c.y1 || y == c.y2) && x >= c.x1 && x <= c.x2);
                if (onOutline) outline += pixelAt(x, y) == 15;
                else if (pixelAt(x, y) != 7) ADD_FAILURE() << "left over at " << x << "," << y;
            }
        // The corners are counted with the horizontal sides, hence + 1 there and - 1 for the
        // vertical ones: the first case gives 2 x 255 + 2 x 249 = 1008.
        EXPECT_EQ(outline, 2 * (c.x2 - c.x1 + 1) + 2 * (c.y2 - c.y1 - 1));
    }
}

TEST_F(PlayScreenTest, ClearBoxAlwaysEndsWithTheFullScreenViewport) {
    // A small clipped viewport is set first, so the test fails if clearBox merely leaves the
    // viewport as it found it.
    SetViewPort(10, 10, 20, 20, true);
    clearBox(100, 100, 110, 110);
    EXPECT_EQ(platform::painter.viewport(), platform::screenRect);
}

TEST_F(PlayScreenTest, NeighbouringBlocksShareTheirEdge) {
    SetFillStyle(solidFill, 4);
    SetColor(15);
    drawBlock(100, 100);
    SetColor(1);
    // Blocks are 23 pixels wide but 22 apart: the first covers x 100 to 122 and the second 122 to
    // 144, so column 122 belongs to both.
    drawBlock(122, 100);
    EXPECT_EQ(pixelAt(122, 110), 1) << "the outline drawn last wins";
    EXPECT_EQ(pixelAt(121, 110), 4);
    EXPECT_EQ(pixelAt(144, 122), 1);
    EXPECT_EQ(pixelAt(145, 110), 0);
}

}  // namespace
}  // namespace vexel::testing
