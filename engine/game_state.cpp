#include "engine/game_state.h"

#include <cmath>

namespace vexel {

void clearGameState() {
#define VEXEL_RESET_STATE(type, name) name = {};
    VEXEL_GAME_STATE(VEXEL_RESET_STATE)
#undef VEXEL_RESET_STATE
}

void newGame() {
    score = 0;
    lines = 0;
    level = 1;
    emptyWell();
    fallInterval = ticksPerSecond;
}

void emptyWell() {
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row) board[column][row] = 0;
}

// Level 0 exists only before the first game; it counts as level 1 here so the interval
// never exceeds ticksPerSecond and always fits 16 bits.
std::uint16_t fallIntervalFor(std::uint8_t forLevel) {
    const int steps = forLevel > 1 ? forLevel - 1 : 0;
    return static_cast<std::uint16_t>(std::round(ticksPerSecond * std::exp(std::log(0.97L) * steps)));
}

}  // namespace vexel
