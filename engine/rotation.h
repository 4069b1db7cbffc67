#pragma once
// Turning the falling piece a quarter turn, refused where it does not fit.

#include <cstdint>

#include "engine/game_state.h"

namespace vexel {

// How many rotation states a piece type has: O one (it never turns), I, Z and S two, T,
// L and J four. `rotation` counts them from 1.
constexpr int rotationStates(std::uint8_t type) { return type == pieceO ? 1 : type >= pieceT ? 4 : 2; }

void rotatePiece();

}  // namespace vexel
