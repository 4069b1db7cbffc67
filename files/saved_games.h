#pragma once
// Ten slots of saved games, "vexel0.sav" to "vexel9.sav", and the dialog that loads and
// saves them.

#include <string>
#include <string_view>

namespace vexel {

// 'l' loads, 's' saves. lastKey tells how it ended: 13 done, 27 cancelled or failed,
// 32 nothing to load.
void savedGamesDialog(char mode);

std::string slotFileName(int slot);

// The saved game as text, and the game state taken back from such a text. A text whose
// values the game could not have written (a cell above 7, a colour outside 1 to 14, a
// pattern outside 1 to 11, a level outside 1 to 132, a score above 65500) changes
// nothing and gives false.
std::string formatSavedGame();
bool loadSavedGame(std::string_view text);

}  // namespace vexel
