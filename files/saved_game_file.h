#pragma once
// The ten slots of saved games, "vexel0.sav" to "vexel9.sav": the file's text, read and
// written, with no drawing.

#include <cstddef>
#include <string>
#include <string_view>

namespace vexel {

std::string slotFileName(int slot);

// The saved game as text, and the game state taken back from such a text. A text whose
// values the game could not have written (a cell above 7, a colour outside 1 to 14, a
// pattern outside 1 to 11, a level outside 1 to 132, a score above 65500), or one that
// ends before its last number or holds something else where a number belongs, changes
// nothing and gives false.
std::string formatSavedGame();
bool loadSavedGame(std::string_view text);

// The slot's file into the game state, or the game state into the slot's file (written
// whole or not at all); false when that could not be done.
bool loadSlot(int slot);
bool saveSlot(int slot);

// The longest slot the game writes: "65500 132 255 65535" on the first line, seven
// pairs "14 11 " on the second, twenty rows of ten "7 ", each line ended by CR LF.
inline constexpr std::size_t longestSlotFile = (19 + 2) + (7 * 6 + 2) + 20 * (10 * 2 + 2);
// A slot a player edited by hand may carry blanks or extra numbers at its line ends,
// which the reading skips; no honest slot comes near this size (eight times the longest
// the game writes, as much as a table may hold), and a larger file is refused unread.
inline constexpr std::size_t slotFileLimit = 4096;

}  // namespace vexel
