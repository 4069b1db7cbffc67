#pragma once
// The window's settings in their file: $XDG_CONFIG_HOME/vexel/settings, or
// ~/.config/vexel/settings (on Windows %APPDATA%\Vexel\settings). Read at the start of a run in the window and kept at its end.

#include <string>

#include "platform/sdl/settings/window_settings.h"

namespace vexel::app {

// The settings file's path; "" when there is no home folder to keep it in
// (settings_place_*.cpp).
std::string settingsPath();
// The settings as the file holds them (the defaults when there is none); what is wrong in
// it is said on standard error, a line each.
platform::WindowSettings loadSettings();
// Written whole, through a temporary renamed over the old file, when they differ from
// what the file holds; false after one line on standard error when they cannot be.
bool keepSettings(const platform::WindowSettings& settings);

}  // namespace vexel::app
