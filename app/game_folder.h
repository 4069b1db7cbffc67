#pragma once
// The game folder, where the program runs: it holds the shipped files (the picture file,
// the marker file, the first high-score table) beside the player's high scores and saved
// games. On Linux that is the folder the program is started in (the installed game's
// launcher goes to the player's own first: game_folder_posix.cpp). On Windows the program
// goes to the player's own itself, %APPDATA%\Vexel, copying in the shipped files that lie
// beside vexel.exe as the launcher does (game_folder_windows.cpp).

#include <string>

#include "platform/system/player_folders.h"

namespace vexel::app {

// Goes to the game folder; `file`, a replay named relative to the folder the program was
// started in, is made whole first so that it is still found there. "" once there, else
// what kept the program out.
std::string enterGameFolder(std::string& file, const platform::PlayerPlaces& places);

#ifdef _WIN32
// The shipped files from `shipped` into `folder`: the picture file and the marker always
// as shipped, the high scores only when nothing of that name is there, each written whole
// through an exclusive temporary. "" when done, else which file could not be copied.
std::string copyShippedFiles(const std::string& shipped, const std::string& folder);
#endif

}  // namespace vexel::app
