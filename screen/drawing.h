#pragma once
// The small drawing operations that the play screen and the menus share.

#include <cstdint>

#include "screen/layout.h"

namespace vexel {

// Animates an outline from the lower left of the screen to the box and leaves the box
// outlined in the drawing colour.
void zoomFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
inline void zoomFrame(const Rect& box) { zoomFrame(box.x1, box.y1, box.x2, box.y2); }

// Sets the rectangle to black; the viewport is the whole screen afterwards.
void clearBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
inline void clearBox(const Rect& box) { clearBox(box.x1, box.y1, box.x2, box.y2); }
// The box's outline in the drawing colour.
void outlineBox(const Rect& box);
// Clears `area` and writes the one-line notice at the panel's centre, in the colour and
// text settings in effect.
void panelNotice(const Rect& area, const char* text);

// One 23 x 23 block at a cell's top-left pixel, in the fill style and colour in effect.
void drawBlock(std::int16_t x, std::int16_t y);

// Redraws a counter: 's' score, 'l' lines, 'e' level.
void drawCounter(char which);

}  // namespace vexel
