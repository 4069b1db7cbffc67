#include "engine/rotation.h"

#include "engine/game_state.h"
#include "screen/well.h"

namespace vexel {

namespace {

struct Offset {
    std::int8_t dx, dy;
};

// Per type and rotation state, the offsets of blocks 1 to 4. I, Z and S have two
// states, T, L and J four; the last state of a type also serves every higher value.
constexpr Offset turns[8][4][4] = {
    {}, {},
    {{{+1, -1}, {0, 0}, {-1, +1}, {-2, +2}}, {{-1, +1}, {0, 0}, {+1, -1}, {+2, -2}}},  // I
    {{{+1, 0}, {-1, +1}, {0, 0}, {-2, +1}}, {{-1, 0}, {+1, -1}, {0, 0}, {+2, -1}}},    // Z
    {{{-1, 0}, {-2, +1}, {+1, 0}, {0, +1}}, {{+1, 0}, {+2, -1}, {-1, 0}, {0, -1}}},    // S
    {{{0, 0}, {0, 0}, {0, 0}, {-1, +1}},                                              // T
     {{-1, 0}, {+1, -1}, {+1, -1}, {0, -1}},
     {{0, 0}, {-1, +1}, {-1, +1}, {-1, +1}},
     {{+1, 0}, {0, 0}, {0, 0}, {+2, -1}}},
    {{{0, 0}, {-1, +1}, {-2, +2}, {+1, +1}},                                          // L
     {{+2, 0}, {0, 0}, {+1, -1}, {+1, -1}},
     {{-2, 0}, {+1, -1}, {0, 0}, {-1, +1}},
     {{0, 0}, {0, 0}, {+1, -1}, {-1, -1}}},
    {{{0, 0}, {0, 0}, {-2, +1}, {-2, +1}},                                            // J
     {{0, 0}, {-1, +1}, {+1, 0}, {+2, -1}},
     {{+1, 0}, {+1, 0}, {-1, +1}, {-1, +1}},
     {{-1, 0}, {0, -1}, {+2, -2}, {+1, -1}}},
};

}  // namespace

// No wall kicks: a turn that leaves the area or meets a locked block is not made.
void rotatePiece() {
    if (currentType < pieceI || currentType > pieceJ) return;
    const int states = rotationStates(currentType);
    const int line = rotation >= 1 && rotation <= states ? rotation - 1 : states - 1;
    std::int8_t newX[5], newY[5];
    for (int i = 1; i <= 4; ++i) {
        newX[i] = static_cast<std::int8_t>(blockX[i] + turns[currentType][line][i - 1].dx);
        newY[i] = static_cast<std::int8_t>(blockY[i] + turns[currentType][line][i - 1].dy);
    }
    bool canMove = true;
    for (int i = 1; i <= 4 && canMove; ++i) {
        if (newX[i] < 1 || newX[i] > wellColumns || newY[i] < -1 || newY[i] > wellRows) canMove = false;
        if (canMove && newY[i] >= 1 && board[newX[i]][newY[i]] != 0) canMove = false;
    }
    if (!canMove) return;
    drawWell('c');
    for (int i = 1; i <= 4; ++i) {
        blockX[i] = newX[i];
        blockY[i] = newY[i];
    }
    ++rotation;
    if (rotation == states + 1) rotation = 1;
    drawWell('n');
}

}  // namespace vexel
