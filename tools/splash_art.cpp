/*
 * Draws a framed title screen from small character grids, where each '#' becomes one shaded
 * square. The graphics mode is set first, then come the frames, the logo, the text and the row of
 * pieces. The logo and the pieces share one square-drawing helper, which changes the current
 * colour, so a colour is set again before each text that follows. Graphics mode is left on, with
 * the picture still on the page for the caller to use.
 */
#include "tools/splash_art.h"

#include <string_view>

#include "platform/graphics/graph.h"

namespace vexel::tools {

namespace {

constexpr int logoBlock = 18;

// The letters of the logo, five blocks wide and seven high.
constexpr std::string_view letterV[7] = {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."};
constexpr std::string_view letterE[7] = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
constexpr std::string_view letterX[7] = {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"};
constexpr std::string_view letterL[7] = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};

struct LogoLetter {
    const std::string_view* rows;
    int colour;
};

constexpr LogoLetter logo[5] = {{letterV, 9}, {letterE, 11}, {letterX, 10}, {letterE, 14}, {letterL, 13}};

// Corners are inclusive, hence size - 1. The black outline goes over the edge of the fill and the
// light line just inside it, so the order matters. Colour 8 stays current afterwards.
void block(int x, int y, int size, int colour) {
    SetFillStyle(solidFill, colour);
    Bar(x, y, x + size - 1, y + size - 1);
    SetColor(0);
    Rectangle(x, y, x + size - 1, y + size - 1);
    SetColor(8);
    Line(x + 1, y + 1, x + size - 3, y + 1);
}

void drawLogo() {
    // Five letters of five blocks with four one-block gaps make 29 blocks, or 522 pixels, so the
    // logo starts at x = 59. Each letter begins six blocks after the last.
    const int width = (5 * 5 + 4) * logoBlock;
    const int left = (640 - width) / 2, top = 84;
    for (int letter = 0; letter < 5; ++letter)
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (logo[letter].rows[row][column] == '#')
                    block(left + (letter * 6 + column) * logoBlock, top + row * logoBlock, logoBlock, logo[letter].colour);
}

// The width of a piece is taken from top, so bottom may be shorter or empty but must not be
// longer.
struct PieceArt {
    std::string_view top, bottom;
    int colour;
};

constexpr PieceArt pieces[7] = {
    {"##", "##", 3}, {"####", "", 1}, {"##.", ".##", 4}, {".##", "##.", 6},
    {".#.", "###", 5}, {"###", "#..", 2}, {"###", "..#", 12},
};

void drawPieceRow() {
    constexpr int size = 16, gap = 22;
    // Starting at -gap cancels the gap counted after the last piece: 21 cells of 16 and six gaps
    // of 22 give 468, so the row starts at x = 86.
    int width = -gap;
    for (const PieceArt& piece : pieces) width += static_cast<int>(piece.top.size()) * size + gap;
    int x = (640 - width) / 2;
    for (const PieceArt& piece : pieces) {
        for (int column = 0; column < static_cast<int>(piece.top.size()); ++column) {
            if (piece.top[column] == '#') block(x + column * size, 340, size, piece.colour);
            // The length test keeps the flat piece, whose bottom is empty, from being read past
            // its end.
            if (column < static_cast<int>(piece.bottom.size()) && piece.bottom[column] == '#')
                block(x + column * size, 340 + size, size, piece.colour);
        }
        x += static_cast<int>(piece.top.size()) * size + gap;
    }
}

}  // namespace

void drawSplashArt() {
    int driver = vgaDriver, mode = vgaHiMode;
    InitGraph(driver, mode, "");
    SetColor(7);
    Rectangle(6, 6, 633, 473);
    SetColor(4);
    Rectangle(10, 10, 629, 469);
    drawLogo();
    // With both directions centred, the coordinates below name the middle of each text, and 320 is
    // the middle of the page.
    SetTextJustify(centerText, centerText);
    SetTextStyle(defaultFont, horizDir, 2);
    SetColor(8);
    OutTextXY(320, 262, "A FALLING-BLOCKS PUZZLE");
    SetTextStyle(defaultFont, horizDir, 1);
    SetColor(14);
    OutTextXY(320, 292, "SEVEN PIECES  -  ONE WELL  -  EVERY ROW COUNTS");
    drawPieceRow();
    SetColor(7);
    OutTextXY(320, 440, "PRESS ANY KEY");
}

}  // namespace vexel::tools
