#pragma once

#include <string>

#include "files/high_scores.h"

namespace vexel {

// Ends a game: 'o' game over, 'b' game won. Shows the ending, takes a high score with
// the player's name, shows the table, and starts a new game (Enter) or quits (Escape).
void gameEnd(char kind);

// The rank a score earns in the table: 1 to 9, or 10 for no place. An equal score ranks
// above the entry it equals.
int newRank(const HighScoreTable& table, std::uint16_t finalScore);

// Puts the entry at its rank; the ninth entry drops out.
void insertEntry(HighScoreTable& table, int rank, const HighScoreEntry& entry);

}  // namespace vexel
