#pragma once
// Ten slots of saved games, "vexel0.sav" to "vexel9.sav", and the dialog that loads and
// saves them.

#include <string>
#include <string_view>

namespace vexel {

// 'l' loads, 's' saves. lastKey tells how it ended: 13 done, 27 cancelled, 32 nothing
// to load.
void savedGamesDialog(char mode);

std::string slotFileName(int slot);

// The saved game as text, and the game state taken back from such a text.
std::string formatSavedGame();
void loadSavedGame(std::string_view text);

}  // namespace vexel
