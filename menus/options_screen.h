#pragma once

namespace vexel {

// Sound, grid, the colour and pattern of every piece type, and the current level.
void optionsScreen();

// Draws the highlight of item code - '0' (':' is item 10) in exclusive-or mode.
void toggleOptionHighlight(char code);

}  // namespace vexel
