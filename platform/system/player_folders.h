#pragma once
// The player's folders as this system names them (player_folders_posix.cpp,
// player_folders_windows.cpp): the game's own folder in the player's application data,
// which holds the settings file (and on Windows is the game folder as well), and the
// folder F12 keeps its pictures in. What the environment says of them is read once, at
// the start (readPlayerPlaces), and handed to each look-up; the system's own records are
// read when a folder is asked for.

#include <string>

namespace vexel::platform {

// What the environment names for the player's folders: whole paths, or "" for none.
struct PlayerPlaces {
    std::string home;        // $HOME (unused on Windows)
    std::string configHome;  // $XDG_CONFIG_HOME, or ~/.config; on Windows %APPDATA%
};
PlayerPlaces readPlayerPlaces();

// $XDG_CONFIG_HOME/vexel, or ~/.config/vexel (on Windows %APPDATA%\Vexel, the player's
// roaming application data); "" when the environment names no whole path to it.
std::string applicationDataFolder(const PlayerPlaces& places);

// The settings file in the application data folder; "" when there is none.
std::string settingsPath(const PlayerPlaces& places);

// The folder that holds `path` and those above it, when they are missing, private to the
// player; false when one cannot be made.
bool makeFoldersOf(const std::string& path);

// Where F12 keeps its pictures: Vexel/ in the player's pictures folder, as the desktop
// names it ($XDG_CONFIG_HOME/user-dirs.dirs, XDG_PICTURES_DIR, as xdg-user-dir reads it;
// on Windows the Pictures known folder), made when it is missing. Ends in '/' ('\\' on
// Windows); "" for the game folder, when there is no such folder.
std::string picturesFolder(const PlayerPlaces& places);

}  // namespace vexel::platform
