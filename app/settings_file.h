#pragma once
// The window's settings in their file: $XDG_CONFIG_HOME/vexel/settings, or
// ~/.config/vexel/settings (on Windows %APPDATA%\Vexel\settings; platform::settingsPath
// finds it from the player's places, "" when there is no home folder to keep it in). Read at the start of a
// run in the window; at its end only the values the run changed are written into the
// file as it is then, so every line the player wrote, before or during the run, stays.

#include <string>

#include "platform/sdl/settings/window_settings.h"
#include "platform/system/player_folders.h"

namespace vexel::app {

// What the file held when the run began: the settings the run starts from, and what tells
// the run's changes from the player's at its end.
struct SettingsAtStart {
    std::string path;  // "": no place for the file
    platform::SettingsReading reading;
    bool tooLarge = false;  // longer than the game reads: never written
};

// The settings as the file holds them (the defaults when there is none); what is wrong in
// it is said on standard error, a line each. A temporary a killed write of the file left
// beside it is removed.
SettingsAtStart loadSettings(const platform::PlayerPlaces& places);

// The values `now` changed from the start into the file as it is now, each in its own
// line, through a temporary renamed over the file (a link's target when the file is a
// link); a value the player changed in the file meanwhile is theirs and stays. Nothing
// is written when nothing changed; false after one line on standard error when the
// changes cannot be kept.
bool keepSettings(const SettingsAtStart& start, const platform::WindowSettings& now);

}  // namespace vexel::app
