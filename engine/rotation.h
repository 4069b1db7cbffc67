#pragma once
// Turning the falling piece a quarter turn, refused where it does not fit.

namespace vexel {

void rotatePiece();

}  // namespace vexel
