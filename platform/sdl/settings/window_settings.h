#pragma once
// The window's settings, kept from run to run in a small text file a person can read and
// edit (app/settings_file.h keeps it). Full screen or the
// window's size, the scaling, the sound's volume and keys of the player's choice as
// aliases of the game's keys. The game's own options are not here: they belong to the
// game and travel in its saved games.
//
//   fullscreen = no          yes or no
//   window = 1280 x 960      the window's size when not full screen
//   scaling = whole          whole (by the largest whole number) or sharp (fills at 4:3)
//   volume = 80              0 (silent) to 100 (full), in per cent
//   key W = Up               a key (by SDL's name) that acts as one of the game's
//
// A value may be followed by a # and a comment. A line that is damaged or unknown is ignored with one line on standard error and kept
// in the file as it was; it is never fatal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/key_buffer.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::platform {

enum class Scaling { whole, sharp };

// The smallest window: half the picture each way.
inline constexpr int smallestWindowWidth = screenWidth / 2, smallestWindowHeight = screenHeight / 2;

struct KeyAlias {
    std::string key;     // as the player wrote it
    std::int32_t sym;    // SDL's key code
    KeyStroke stroke;    // the game's key it acts as
    std::string target;  // as the player wrote it
};

struct WindowSettings {
    bool fullScreen = false;
    int width = 0, height = 0;  // 0: the largest whole multiple of the picture that fits
    Scaling scaling = Scaling::whole;
    int volume = 100;
    std::vector<KeyAlias> aliases;
    std::vector<std::string> otherLines;  // not understood: kept as they were
};

// The game's key that `target` names ("Up", "Enter", "F1", "P"...), if any.
std::optional<KeyStroke> gameKeyNamed(std::string_view target);

struct SettingsReading {
    WindowSettings settings;
    std::vector<std::string> complaints;  // one line each, for standard error
};
SettingsReading readSettings(std::string_view text);
std::string writeSettings(const WindowSettings& settings);

}  // namespace vexel::platform
