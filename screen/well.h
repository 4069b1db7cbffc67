#pragma once
// The well with its locked blocks and grid, the falling piece, and the next-piece preview.

#include <cstdint>

namespace vexel {

// The top-left pixel of a well cell.
constexpr std::int16_t cellLeft(int column) { return static_cast<std::int16_t>((column - 1) * 22 + 324); }
constexpr std::int16_t cellTop(int row) { return static_cast<std::int16_t>((row - 1) * 22 + 20); }

// 'c' erases the falling piece, 'f' redraws the whole well without it, 'n' draws it.
void drawWell(char mode);

// Shows nextType in the preview box, after the preview chirp or an equal wait.
void drawPreview();

}  // namespace vexel
