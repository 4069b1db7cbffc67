#pragma once
// The dialog that loads and saves the ten slots of saved games.

namespace vexel {

// 'l' loads, 's' saves. lastKey tells how it ended: 13 done, 27 cancelled or failed,
// 32 nothing to load.
void savedGamesDialog(char mode);

}  // namespace vexel
