#pragma once
// The main program: start-up, then one piece after another until the player leaves.

namespace vexel {

void mainProgram();

// One piece's turn: the next type and its preview, the new piece, its passes, and the
// end of the turn with the game-over and win tests.
void playPiece();

// The start of a piece's turn: the next type and its preview, the new piece above the
// well, and its turn's counters (landed, rotation, tickCounter).
void beginPiece();

// One pass of the per-piece loop: wait a millisecond, gravity, at most one key, count.
void onePass();

// Handles the key code in lastKey during play.
void dispatchKey();

// Drops the piece a row every ticksPerSecond shr 4 passes until it lands or a key waits.
void softDrop();

}  // namespace vexel
