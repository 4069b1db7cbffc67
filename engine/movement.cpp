#include "engine/movement.h"

#include "engine/game_state.h"
#include "screen/well.h"

namespace vexel {

namespace {

struct Cell {
    std::int8_t x, y;
};

// (column, row) of blocks 1 to 4 of each type as it is created; rows -1 and 0 lie
// above the well.
constexpr Cell spawnCells[8][4] = {
    {},
    {{5, -1}, {6, -1}, {5, 0}, {6, 0}},  // O
    {{4, 0}, {5, 0}, {6, 0}, {7, 0}},    // I
    {{4, -1}, {5, -1}, {5, 0}, {6, 0}},  // Z
    {{5, -1}, {6, -1}, {4, 0}, {5, 0}},  // S
    {{5, -1}, {4, 0}, {5, 0}, {6, 0}},   // T
    {{4, -1}, {5, -1}, {6, -1}, {4, 0}}, // L
    {{4, -1}, {5, -1}, {6, -1}, {6, 0}}, // J
};

// A target in row 0 or above has no cell and is never looked up.
bool blockCanMove(char direction, int x, int y) {
    switch (direction) {
    case 'l': return x - 1 >= 1 && !(y >= 1 && board[x - 1][y] != 0);
    case 'r': return x + 1 <= wellColumns && !(y >= 1 && board[x + 1][y] != 0);
    case 'd': return y + 1 <= wellRows && !(y + 1 >= 1 && board[x][y + 1] != 0);
    default: return false;
    }
}

}  // namespace

void spawnPiece() {
    if (currentType < 1 || currentType > 7) return;
    for (int i = 1; i <= 4; ++i) {
        blockX[i] = spawnCells[currentType][i - 1].x;
        blockY[i] = spawnCells[currentType][i - 1].y;
    }
}

void movePiece(char direction) {
    bool canMove = true;
    for (int i = 1; i <= 4; ++i)
        if (!blockCanMove(direction, blockX[i], blockY[i])) canMove = false;
    if (canMove) {
        drawWell('c');
        for (int i = 1; i <= 4; ++i) {
            if (direction == 'l') --blockX[i];
            if (direction == 'r') ++blockX[i];
            if (direction == 'd') ++blockY[i];
        }
        drawWell('n');
    } else if (direction == 'd') {
        landed = true;
    }
}

}  // namespace vexel
