#pragma once
// The small drawing operations that the play screen and the menus share.

#include <cstdint>

namespace vexel {

// Animates an outline from the lower left of the screen to the box and leaves the box
// outlined in the drawing colour.
void zoomFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Sets the rectangle to black; the viewport is the whole screen afterwards.
void clearBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// One 23 x 23 block at a cell's top-left pixel, in the fill style and colour in effect.
void drawBlock(std::int16_t x, std::int16_t y);

// Redraws a counter: 's' score, 'l' lines, 'e' level.
void drawCounter(char which);

}  // namespace vexel
