#include "engine/locking.h"

#include <array>

#include "engine/game_state.h"
#include "engine/scoring.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/sound_effects.h"
#include "screen/well.h"

namespace vexel {

namespace {

using RowFlags = std::array<bool, wellRows + 1>;  // rows 2..20 are used

bool rowIsFull(int row) {
    for (int column = 1; column <= wellColumns; ++column)
        if (board[column][row] == 0) return false;
    return true;
}

// Black, colour, black, colour, black, colour: each about a thirteenth of a second.
void flashRows(const RowFlags& rowFull) {
    SetColor(0);
    for (int flash = 1; flash <= 6; ++flash) {
        SetFillStyle(solidFill, flash % 2 == 1 ? 0 : static_cast<int>(Random(9) + 6));
        for (int row = 2; row <= wellRows; ++row)
            if (rowFull[row])
                for (int column = 1; column <= wellColumns; ++column) drawBlock(cellLeft(column), cellTop(row));
        chirpOrWait(200);
    }
    SetColor(15);
}

// From the top down, so a collapse never moves a full row that is still to come.
void collapseRows(const RowFlags& rowFull) {
    for (int row = 2; row <= wellRows; ++row) {
        if (!rowFull[row]) continue;
        for (int r = row; r >= 2; --r)
            for (int column = 1; column <= wellColumns; ++column) board[column][r] = board[column][r - 1];
        for (int column = 1; column <= wellColumns; ++column) board[column][1] = 0;
    }
}

void clearFullRows() {
    RowFlags rowFull{};
    std::uint8_t fullCount = 1;
    for (int row = blockY[1]; row <= blockY[4]; ++row)
        if (rowIsFull(row)) {
            ++fullCount;
            rowFull[row] = true;
        }
    const int n = fullCount - 1;
    if (n == 0) return;
    addScore(static_cast<std::int16_t>(5 * n * n + 45 * n));
    lines = static_cast<std::uint8_t>(lines + n);
    drawCounter('l');
    flashRows(rowFull);
    collapseRows(rowFull);
    drawWell('f');
}

// Any colour but light grey, the colour of the panel around the frame.
void recolourTitleFrame() {
    do SetColor(static_cast<int>(Random(14) + 1));
    while (GetColor() == 7);
    outlineBox(titleFrame);
    SetColor(15);
}

}  // namespace

void lockPiece() {
    addScore(static_cast<std::int16_t>(3 * level + 20));
    // A piece resting with its top block in row 1 or above is not stored: the game ends.
    if (blockY[1] > 1) {
        for (int i = 1; i <= 4; ++i) board[blockX[i]][blockY[i]] = currentType;
        clearFullRows();
    }
    recolourTitleFrame();
}

}  // namespace vexel
