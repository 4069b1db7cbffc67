#pragma once
// Where F12 keeps its pictures: Vexel/ in the player's pictures folder, as the desktop
// names it ($XDG_CONFIG_HOME/user-dirs.dirs, XDG_PICTURES_DIR, as xdg-user-dir reads it;
// on Windows the Pictures known folder), made when it is missing; the game folder when
// there is no such folder.

#include <string>

namespace vexel::platform {

// The folder for the pictures, ending in '/' ('\\' on Windows); "" for the game folder.
std::string picturesFolder();

}  // namespace vexel::platform
