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
//   scores = https://h       a world scores service the window sends its runs to (none
//                            when the line is missing); http:// or https:// only
//
// A value may be followed by a # and a comment. A line that is damaged or unknown is
// ignored with one line on standard error and kept in the file as it was; it is never
// fatal. The file is the player's: a run changes only the values it changed, each in its
// own line, and keeps every other byte.

#include <array>
#include <cstddef>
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
    std::string scores;  // the scores service's address; "": none
};

// The settings a run can change, in the order a new file lists them.
enum class Setting : std::uint8_t { fullScreen, window, scaling, volume };
inline constexpr std::array<Setting, 4> changeableSettings{Setting::fullScreen, Setting::window, Setting::scaling,
                                                           Setting::volume};

// The game's key that `target` names ("Up", "Enter", "F1", "P"...), if any.
std::optional<KeyStroke> gameKeyNamed(std::string_view target);

// Where a value stands in the file's text: its bytes, without the spaces and the comment
// around it.
struct ValuePlace {
    std::size_t begin = 0, size = 0;
};

struct SettingsReading {
    WindowSettings settings;
    std::vector<std::string> complaints;  // one line each, for standard error
    // The value of each changeable setting in the last good line of it; none when no
    // line gives it.
    std::array<std::optional<ValuePlace>, changeableSettings.size()> places;
};
// A UTF-8 byte order mark before the first line is passed over; lines may end in LF or
// CR LF.
SettingsReading readSettings(std::string_view text);

// The setting's value as a line of the file writes it ("yes", "1280 x 960", "sharp",
// "80"); "" when there is none to write (a window size never set).
std::string valueText(const WindowSettings& settings, Setting setting);

struct SettingChange {
    Setting setting;
    std::string value;  // as valueText writes it
};
// The file's text with the changes made in it: each value in place of the old one in the
// line that gave it (the rest of that line, its comment too, as it was), or in a line of
// its own at the end, ended as the text's lines are; every other byte as it was. A text
// that was empty begins with a short header.
std::string withChanges(std::string_view text, const std::vector<SettingChange>& changes);

// The text with each control character (and each byte that is no whole UTF-8 character)
// shown as \xNN, for a message on a terminal.
std::string printable(std::string_view text);

}  // namespace vexel::platform
