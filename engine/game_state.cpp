#include "engine/game_state.h"

#include <cmath>

namespace vexel {

void clearGameState() {
    board = {};
    pieceColor = {};
    piecePattern = {};
    infoText = {};
    blockX = {};
    blockY = {};
    landed = quitRequested = soundOn = gridOn = false;
    score = ticksPerSecond = tickCounter = fallInterval = 0;
    level = lines = currentType = nextType = rotation = 0;
    lastKey = 0;
}

void newGame() {
    score = 0;
    lines = 0;
    level = 1;
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row) board[column][row] = 0;
    fallInterval = ticksPerSecond;
}

// Level 0 exists only before the first game; it counts as level 1 here so the interval
// never exceeds ticksPerSecond and always fits 16 bits.
std::uint16_t fallIntervalFor(std::uint8_t forLevel) {
    const int steps = forLevel > 1 ? forLevel - 1 : 0;
    return static_cast<std::uint16_t>(std::round(ticksPerSecond * std::exp(std::log(0.97L) * steps)));
}

}  // namespace vexel
