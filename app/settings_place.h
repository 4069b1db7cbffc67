#pragma once
// Where the settings file lives on this system (settings_place_posix.cpp,
// settings_place_windows.cpp), and making the folders it goes in.

#include <string>

namespace vexel::app {

// The folder that holds `path` and those above it, when they are missing, private to the
// player; false when one cannot be made.
bool makeFoldersOf(const std::string& path);

}  // namespace vexel::app
