#pragma once
// Turns what the game drew into true-colour pixels: the graphics page through its
// palette, or the text screen as a PC would show it on a 4:3 monitor. Both pictures are
// 640 x 480, so every backend shows and scales them alike.

#include <cstdint>
#include <span>

#include "platform/graphics/framebuffer.h"

namespace vexel::platform {

// 0xAARRGGBB per pixel, rows from the top.
void renderGraphics(std::span<std::uint32_t> out);
// Only columns left to right of one row of the graphics page, into the same places of `out`.
void renderGraphicsSpan(std::span<std::uint32_t> out, int row, int left, int right);
void renderText(std::span<std::uint32_t> out, bool showCursor);
// Whichever of the two is on the screen now.
void renderScreen(std::span<std::uint32_t> out);

}  // namespace vexel::platform
