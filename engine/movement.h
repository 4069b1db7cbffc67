#pragma once
// Creating a piece above the well and moving it left, right and down.

namespace vexel {

// Places the blocks of a new piece of currentType above the well; draws nothing.
void spawnPiece();

// Moves the falling piece one cell: 'l' left, 'r' right, 'd' down. A down move that does
// not fit sets landed.
void movePiece(char direction);

}  // namespace vexel
