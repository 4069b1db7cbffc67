#pragma once

#include <string>

#include "files/high_scores.h"

namespace vexel {

// Ends a game: 'o' game over, 'b' game won. Shows the ending, takes a high score with
// the player's name, shows the table, and starts a new game (Enter) or quits (Escape).
void gameEnd(char kind);

}  // namespace vexel
