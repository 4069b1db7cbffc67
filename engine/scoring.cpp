/*
 * Keeps score, level and gravity interval in step as points arrive.
 */
#include "engine/scoring.h"

#include "engine/game_state.h"
#include "screen/drawing.h"

namespace vexel {

void addScore(std::int16_t points) {
    const std::int32_t total = static_cast<std::int32_t>(score) + points;
    score = total > scoreCap ? scoreCap : static_cast<std::uint16_t>(total < 0 ? 0 : total);
    drawCounter('s');
    // Score 1499 gives level 3 and 1500 level 4; the cap gives 132, which fits eight bits.
    const int newLevel = score / 500 + 1;
    if (newLevel > level) {
        level = static_cast<std::uint8_t>(newLevel);
        drawCounter('e');
        fallInterval = fallIntervalFor(level);
    }
}

}  // namespace vexel
