#pragma once
// Locking a landed piece into the well, clearing its full rows and scoring them.

namespace vexel {

void lockPiece();

}  // namespace vexel
