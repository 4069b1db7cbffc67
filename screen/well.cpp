/*
 * Paints the well from the board and the falling piece from its four block positions, and shows
 * the next piece in its own box. Moving a piece takes two calls of drawWell: 'c' while blockX and
 * blockY still hold the old place, then 'n' once they hold the new one.
 */
#include "screen/well.h"

#include <string_view>

#include "engine/game_state.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/sound_effects.h"
#include "screen/layout.h"

namespace vexel {

namespace {

void cellOutline(int column, int row) {
    Rectangle(cellLeft(column), cellTop(row), cellLeft(column) + 22, cellTop(row) + 22);
}

void drawFallingBlocks() {
    // The block arrays are used from index 1; a block in row 0 or above is still over the well and
    // is not drawn.
    for (int i = 1; i <= 4; ++i)
        if (blockY[i] > 0) drawBlock(cellLeft(blockX[i]), cellTop(blockY[i]));
}

// With the grid off the erased cells get black outlines, which also cover the edges
// that they share with locked blocks; those edges are drawn again in white.
void eraseFallingPiece() {
    SetFillStyle(solidFill, 0);
    if (!gridOn) SetColor(0);
    drawFallingBlocks();
    // With the grid on, the outlines just drawn in the current colour serve as the grid lines of
    // the emptied cells.
    if (gridOn) return;
    SetColor(15);
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row)
            if (board[column][row] != 0) cellOutline(column, row);
}

void drawFallingPiece() {
    SetFillStyle(piecePattern[currentType], pieceColor[currentType]);
    drawFallingBlocks();
}

void drawWholeWell() {
    clearBox(wellBox);
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row) {
            const std::uint8_t type = board[column][row];
            if (type != 0) {
                SetFillStyle(piecePattern[type], pieceColor[type]);
                drawBlock(cellLeft(column), cellTop(row));
            } else if (gridOn) {
                cellOutline(column, row);
            }
        }
}

struct Preview {
    std::string_view mask;  // top row of four cells, then the bottom row
    std::int16_t x, y;      // top-left pixel of the first cell
};

constexpr Preview previews[8] = {
    {"", 0, 0},
    {"11001100", 165, 132}, {"11110000", 143, 143}, {"11000110", 154, 132}, {"01101100", 154, 132},
    {"01001110", 154, 132}, {"11101000", 154, 132}, {"11100010", 154, 132},
};

}  // namespace

void drawWell(char mode) {
    switch (mode) {
    case 'c': eraseFallingPiece(); break;
    case 'f': drawWholeWell(); break;
    case 'n': drawFallingPiece(); break;
    default: break;
    }
}

void drawPreview() {
    chirpOrWait(210);
    clearBox(previewBox);
    // Outside 1 to 7 there is no piece to show, and the box stays empty.
    if (nextType < 1 || nextType > 7) return;
    const Preview& preview = previews[nextType];
    SetFillStyle(piecePattern[nextType], pieceColor[nextType]);
    // For type 3, i = 5 is column 1 of the bottom row, so its block stands at 154 + 22 = 176, 132
    // + 22 = 154.
    for (int i = 0; i < 8; ++i)
        if (preview.mask[i] == '1') drawBlock(preview.x + 22 * (i % 4), preview.y + 22 * (i / 4));
}

}  // namespace vexel
