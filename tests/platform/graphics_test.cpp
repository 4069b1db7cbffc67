/*
 * Draws through the graphics calls and then reads pixels back, mostly by counting a colour inside
 * a region, so that stray pixels fail a test as surely as missing ones. The calls share state that
 * lasts until it is set again: colour, fill style, write mode, viewport and text style, which each
 * test therefore sets before the drawing that depends on it. Drawing coordinates are relative to
 * the viewport and include both corners. The last tests look below the shapes, at glyphs, palette
 * entries and bytes written to single planes.
 */
#include <gtest/gtest.h>

#include "platform/graphics/fill_patterns.h"
#include "platform/graphics/font8x8.h"
#include "platform/graphics/graph.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

// Enters graphics mode before each test. The tests count on a black screen at that point, since
// many expect 0 wherever they drew nothing.
class GraphicsTest : public PlatformTest {
protected:
    void SetUp() override {
        int driver = vgaDriver, mode = vgaHiMode;
        InitGraph(driver, mode, "");
    }
};

TEST_F(GraphicsTest, RectangleAndBarIncludeBothCorners) {
    SetColor(15);
    Rectangle(10, 20, 30, 40);
    EXPECT_EQ(pixelAt(10, 20), 15);
    EXPECT_EQ(pixelAt(30, 40), 15);
    EXPECT_EQ(pixelAt(9, 20), 0);
    EXPECT_EQ(pixelAt(31, 40), 0);
    EXPECT_EQ(pixelAt(20, 30), 0) << "only the outline";
    SetFillStyle(solidFill, 4);
    Bar(50, 60, 52, 61);
    // The bar is 3 columns by 2 rows, so 6 pixels. The counted region is one pixel larger on every
    // side, so a bar drawn too large would raise the count.
    EXPECT_EQ(countPixels(49, 59, 53, 62, 4), 6);
    EXPECT_TRUE(allPixels(50, 60, 52, 61, 4));
}

TEST_F(GraphicsTest, LinesIncludeBothEndsInEveryDirection) {
    SetColor(14);
    Line(100, 100, 110, 104);
    Line(200, 200, 190, 230);
    Line(300, 50, 300, 50);
    for (auto [x, y] : {std::pair{100, 100}, {110, 104}, {200, 200}, {190, 230}, {300, 50}})
        EXPECT_EQ(pixelAt(x, y), 14) << x << "," << y;
    // A line has one pixel for each step along its longer axis, plus one: 10 + 1 across, 30 + 1
    // down, and a single pixel where both ends are the same.
    EXPECT_EQ(countPixels(0, 0, 639, 479, 14), 11 + 31 + 1);
}

TEST_F(GraphicsTest, DrawingIsRelativeToTheViewportAndClippedToIt) {
    SetViewPort(100, 100, 199, 149, true);
    SetColor(15);
    // Row 10 of the viewport is screen row 110, and of the whole length only the viewport's
    // columns 100 to 199 remain, which makes the 100 pixels counted below.
    Line(-50, 10, 500, 10);
    SetFillStyle(solidFill, 2);
    Bar(90, 40, 300, 300);
    PutPixel(0, 0, 12);
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    EXPECT_EQ(countPixels(0, 110, 639, 110, 15), 100);
    EXPECT_TRUE(allPixels(190, 140, 199, 149, 2));
    EXPECT_EQ(pixelAt(200, 149), 0);
    EXPECT_EQ(pixelAt(199, 150), 0);
    EXPECT_EQ(pixelAt(100, 100), 12);
}

TEST_F(GraphicsTest, ShapesOffTheScreenAreCutNotWrapped) {
    SetColor(15);
    Rectangle(-20, 470, 30, 500);
    // This diagonal keeps y = x - 635, so it enters the screen at (635, 0) and leaves it at (639,
    // 4). A pixel carried over from beyond the right edge could turn up further left, where none
    // may be.
    Line(630, -5, 645, 10);
    EXPECT_EQ(pixelAt(0, 470), 15);
    EXPECT_EQ(pixelAt(30, 479), 15);
    EXPECT_EQ(countPixels(0, 0, 634, 0, 15), 0) << "nothing wrapped to the top row";
    EXPECT_EQ(pixelAt(635, 0), 15);
    EXPECT_EQ(pixelAt(639, 4), 15);
}

TEST_F(GraphicsTest, ExclusiveOrTwiceLeavesTheScreenAsItWas) {
    SetFillStyle(solidFill, 5);
    Bar(0, 0, 320, 240);
    // A copy, because the drawing that follows changes the framebuffer itself.
    const std::vector<std::uint8_t> before(platform::framebuffer.pixels().begin(), platform::framebuffer.pixels().end());
    SetWriteMode(xorPut);
    SetColor(15);
    for (int pass = 0; pass < 2; ++pass) {
        Rectangle(300, 200, 400, 300);
        // With no width, the left and right sides fall on the same column, a case where
        // exclusive-or could cancel itself.
        Rectangle(5, 5, 5, 90);
        Line(0, 0, 639, 479);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), platform::framebuffer.pixels().begin()));
    Rectangle(300, 200, 400, 300);
    // A corner belongs to two sides. Drawn by both, it would flip twice and show 5 again instead
    // of 5 ^ 15 = 10.
    EXPECT_EQ(pixelAt(300, 200), 5 ^ 15) << "one exclusive-or rectangle shows whole, corners included";
    EXPECT_EQ(pixelAt(400, 300), 15);
}

TEST_F(GraphicsTest, ExclusiveOrModeLeavesBarsAndTextAlone) {
    SetWriteMode(xorPut);
    SetFillStyle(solidFill, 3);
    Bar(10, 10, 20, 20);
    // If bars obeyed the write mode, this second one would give 3 ^ 3 = 0 and erase the first.
    Bar(10, 10, 20, 20);
    EXPECT_TRUE(allPixels(10, 10, 20, 20, 3));
    SetColor(14);
    SetTextJustify(centerText, centerText);
    SetTextStyle(defaultFont, horizDir, 2);
    OutTextXY(100, 100, "XOR");
    OutTextXY(100, 100, "XOR");
    EXPECT_TRUE(showsText(100, 100, "XOR", 2, 14, 0)) << "text drawn twice stays, in copy mode";
}

TEST_F(GraphicsTest, PatternsAreAnchoredToTheScreen) {
    for (int pattern = 2; pattern <= 11; ++pattern) {
        SetFillStyle(pattern, 9);
        Bar(3, 5, 40, 40);
        // The second bar starts at another corner and overlaps the first. Only a pattern taken
        // from screen coordinates fits both bars without a seam; one counted from each bar's own
        // corner would shift.
        Bar(17, 21, 60, 60);
        for (int y = 5; y <= 60; ++y)
            for (int x = 3; x <= 60; ++x) {
                const bool inFirst = x <= 40 && y <= 40, inSecond = x >= 17 && y >= 21;
                if (!inFirst && !inSecond) continue;
                const bool ink = platform::patternBit(platform::fillPatterns[pattern], x, y);
                // Ground pixels must be written as 0, not skipped, or ink from the previous
                // pattern of the loop would still show there.
                ASSERT_EQ(pixelAt(x, y), ink ? 9 : 0) << "pattern " << pattern << " at " << x << "," << y;
            }
    }
}

TEST_F(GraphicsTest, EveryPatternLooksDifferentAndHasInkAndGround) {
    for (int a = 2; a <= 11; ++a) {
        int ink = 0;
        for (auto row : platform::fillPatterns[a]) ink += std::popcount(row);
        EXPECT_GT(ink, 0);
        // A pattern has 64 bits, so fewer than 64 set means that some ground is left.
        EXPECT_LT(ink, 64);
        for (int b = a + 1; b <= 11; ++b) EXPECT_NE(platform::fillPatterns[a], platform::fillPatterns[b]);
    }
}

TEST_F(GraphicsTest, FloodFillStopsAtTheBorderColour) {
    SetColor(15);
    Rectangle(100, 100, 200, 200);
    Rectangle(0, 0, 639, 479);
    SetFillStyle(solidFill, 9);
    // The seed lies between the two rectangles, so the fill has to go all the way round the box to
    // reach (99, 150) and (1, 1).
    FloodFill(300, 300, 15);
    EXPECT_EQ(pixelAt(150, 150), 0) << "inside the box stays";
    EXPECT_EQ(pixelAt(99, 150), 9);
    EXPECT_EQ(pixelAt(1, 1), 9);
    EXPECT_EQ(pixelAt(0, 0), 15);
    SetFillStyle(solidFill, 4);
    // (100, 100) is the box's own corner and already has the border colour.
    FloodFill(100, 100, 15);
    EXPECT_EQ(pixelAt(150, 150), 0) << "a seed on the border fills nothing";
}

TEST_F(GraphicsTest, FloodFillWithAPatternOrTheBorderColourEnds) {
    SetColor(15);
    Rectangle(10, 10, 600, 400);
    // The hard case: ink has the border's colour and ground looks like pixels not yet filled. A
    // fill that judged its progress by the screen alone could stop too early or visit the same
    // ground for ever.
    SetFillStyle(8, 15);
    FloodFill(300, 200, 15);
    EXPECT_GT(countPixels(11, 11, 599, 399, 15), 0);
    EXPECT_GT(countPixels(11, 11, 599, 399, 0), 0);
    EXPECT_EQ(countPixels(601, 0, 639, 479, 15), 0) << "the fill never leaves the box";
}

TEST_F(GraphicsTest, FloodFillStaysInsideTheViewport) {
    SetViewPort(50, 50, 149, 99, true);
    SetFillStyle(solidFill, 6);
    // No border is drawn here, so only the viewport's edges can stop the fill, after 100 columns
    // by 50 rows.
    FloodFill(10, 10, 15);
    SetViewPort(0, 0, 639, 479, true);
    EXPECT_EQ(countPixels(0, 0, 639, 479, 6), 100 * 50);
}

TEST_F(GraphicsTest, ClearViewPortBlanksOnlyTheViewportAndKeepsTheFill) {
    SetFillStyle(solidFill, 7);
    Bar(0, 0, 639, 479);
    // Set before the clearing, so that the last bar shows whether ClearViewPort left the style
    // alone.
    SetFillStyle(4, 2);
    SetViewPort(10, 10, 19, 19, true);
    ClearViewPort();
    SetViewPort(0, 0, 639, 479, true);
    EXPECT_TRUE(allPixels(10, 10, 19, 19, 0));
    EXPECT_EQ(pixelAt(9, 10), 7);
    Bar(100, 100, 107, 107);
    EXPECT_GT(countPixels(100, 100, 107, 107, 2), 0) << "fill style unchanged";
}

TEST_F(GraphicsTest, TextIsCentredOnItsPointAndDrawsOnlyGlyphPixels) {
    SetFillStyle(solidFill, 1);
    Bar(0, 0, 639, 479);
    SetTextStyle(defaultFont, horizDir, 2);
    SetTextJustify(centerText, centerText);
    SetColor(14);
    // Five characters of 8 pixels at size 2 make 80. Centred on (320, 240), the text covers
    // columns 280 to 359 and rows 232 to 247, the limits checked below.
    EXPECT_EQ(TextWidth("SCORE"), 80);
    OutTextXY(320, 240, "SCORE");
    // The two colours together account for the whole screen, so the text painted no background of
    // its own.
    EXPECT_EQ(countPixels(0, 0, 639, 479, 14) + countPixels(0, 0, 639, 479, 1), 640 * 480);
    EXPECT_EQ(countPixels(0, 0, 279, 479, 14), 0);
    EXPECT_EQ(countPixels(360, 0, 639, 479, 14), 0);
    EXPECT_EQ(countPixels(0, 0, 639, 231, 14), 0);
    EXPECT_EQ(countPixels(0, 248, 639, 479, 14), 0);
    EXPECT_GT(countPixels(280, 232, 295, 247, 14), 10);
}

TEST_F(GraphicsTest, LeftJustifiedTextStartsAtItsPoint) {
    SetTextStyle(defaultFont, horizDir, 1);
    SetTextJustify(leftText, centerText);
    SetColor(15);
    OutTextXY(100, 50, "||");
    EXPECT_EQ(countPixels(0, 0, 99, 479, 15), 0);
    // Two characters at size 1 are 16 pixels wide, from column 100 to 115, and their 8 rows are
    // centred on 50, from 46 to 53.
    EXPECT_GT(countPixels(100, 46, 115, 53, 15), 0);
    EXPECT_EQ(countPixels(100, 0, 639, 45, 15), 0);
}

TEST_F(GraphicsTest, SizesScaleEveryFontPixel) {
    SetTextJustify(leftText, 2);
    SetColor(15);
    for (int size = 1; size <= 4; ++size) {
        ClearDevice();
        SetTextStyle(defaultFont, horizDir, size);
        OutTextXY(0, 0, "A");
        int ink = 0;
        for (auto row : platform::glyphOf('A')) ink += std::popcount(row);
        // Each set font pixel becomes a block of size by size, so size 3 shows nine times the
        // glyph's ink.
        EXPECT_EQ(countPixels(0, 0, 639, 479, 15), ink * size * size) << "size " << size;
    }
}

TEST(Font, EveryCharacterHasAGlyphAndThePrintableOnesDiffer) {
    for (int c = 1; c < 255; ++c) {
        if (c == ' ') continue;
        int ink = 0;
        for (auto row : platform::glyphOf(static_cast<std::uint8_t>(c))) ink += std::popcount(row);
        EXPECT_GT(ink, 0) << "character " << c;
    }
    for (int a = 33; a < 255; ++a)
        for (int b = a + 1; b < 255; ++b)
            if (platform::glyphOf(static_cast<std::uint8_t>(a)) == platform::glyphOf(static_cast<std::uint8_t>(b)))
                ADD_FAILURE() << "characters " << a << " and " << b << " look the same";
}

TEST_F(GraphicsTest, PaletteChangesShowOnTheScreenAtOnce) {
    EXPECT_EQ(platform::framebuffer.colourOf(6), (platform::Rgb{0xAA, 0x55, 0x00}));
    EXPECT_EQ(platform::framebuffer.colourOf(8), (platform::Rgb{0x55, 0x55, 0x55}));
    SetPalette(9, 36);
    // 36 is 32 + 4, the weak and the strong red bit, which add up to 0x55 + 0xAA = 0xFF. Likewise
    // 27 sets both bits of green and of blue.
    EXPECT_EQ(platform::framebuffer.colourOf(9), (platform::Rgb{0xFF, 0x00, 0x00}));
    SetPalette(14, 27);
    EXPECT_EQ(platform::framebuffer.colourOf(14), (platform::Rgb{0x00, 0xFF, 0xFF}));
}

TEST_F(GraphicsTest, PlaneWritesSetOneBitOfEightPixels) {
    SetMapMask(1);
    // A row is 80 bytes, so this is byte 1 of row 2, pixels 8 to 15 with the highest bit leftmost.
    // The map mask picks the colour bit: pixel 8 gets 1 and then 4, making 5, while pixel 15 keeps
    // its 1 through the second write.
    WriteVideoByte(80 * 2 + 1, 0b10000001);
    SetMapMask(4);
    WriteVideoByte(80 * 2 + 1, 0b11000000);
    EXPECT_EQ(pixelAt(8, 2), 5);
    EXPECT_EQ(pixelAt(9, 2), 4);
    EXPECT_EQ(pixelAt(15, 2), 1);
    EXPECT_EQ(pixelAt(10, 2), 0);
    WriteVideoByte(60000, 0xFF);  // past the screen: ignored
}

}  // namespace
}  // namespace vexel::testing
