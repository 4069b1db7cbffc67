#pragma once
// The game as the replay room is handed it: the program, and the figures it shows of
// itself (the room reads none of the game's state on its own).

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "replay/replay_run.h"

namespace vexel::app {

inline replay::GameFigures gameFigures() { return {score, lines, level}; }
inline replay::Game theGame() { return {&mainProgram, &gameFigures}; }

}  // namespace vexel::app
