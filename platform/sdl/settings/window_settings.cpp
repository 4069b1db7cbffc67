#include "platform/sdl/settings/window_settings.h"

#include <SDL.h>

#include <cctype>

#include "platform/crt/key_codes.h"

namespace vexel::platform {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::optional<int> wholeNumber(std::string_view text, int most) {
    text = trimmed(text);
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

// One line of the file into the settings; "" when it was understood, else why not.
std::string readLine(std::string_view name, std::string_view value, WindowSettings& settings) {
    if (sameWord(name, "fullscreen")) {
        if (sameWord(value, "yes") || sameWord(value, "no")) {
            settings.fullScreen = sameWord(value, "yes");
            return "";
        }
        return "fullscreen takes yes or no";
    }
    if (sameWord(name, "window")) {
        const std::size_t by = value.find_first_of("xX");
        const auto width = wholeNumber(value.substr(0, by), 16384);
        const auto height = by == std::string_view::npos ? std::nullopt : wholeNumber(value.substr(by + 1), 16384);
        if (!width || !height || *width < smallestWindowWidth || *height < smallestWindowHeight) return "window takes a size such as 1280 x 960";
        settings.width = *width, settings.height = *height;
        return "";
    }
    if (sameWord(name, "scaling")) {
        if (!sameWord(value, "whole") && !sameWord(value, "sharp")) return "scaling takes whole or sharp";
        settings.scaling = sameWord(value, "sharp") ? Scaling::sharp : Scaling::whole;
        return "";
    }
    if (sameWord(name, "volume")) {
        const auto volume = wholeNumber(value, 100);
        if (!volume) return "volume takes a number from 0 to 100";
        settings.volume = *volume;
        return "";
    }
    if (name.size() > 4 && sameWord(name.substr(0, 4), "key ")) {
        const std::string key(trimmed(name.substr(4)));
        const SDL_Keycode sym = SDL_GetKeyFromName(key.c_str());
        if (sym == SDLK_UNKNOWN) return "no key is named \"" + key + "\"";
        const auto stroke = gameKeyNamed(value);
        if (!stroke) return "the game has no key \"" + std::string(value) + "\"";
        settings.aliases.push_back({key, sym, *stroke, std::string(value)});
        return "";
    }
    return "unknown setting \"" + std::string(name) + "\"";
}

}  // namespace

std::optional<KeyStroke> gameKeyNamed(std::string_view target) {
    struct Named {
        const char* name;
        KeyStroke stroke;
    };
    static const Named named[] = {
        {"Up", {0, scan::up}},           {"Down", {0, scan::down}},
        {"Left", {0, scan::left}},       {"Right", {0, scan::right}},
        {"Enter", {key::enter, scan::enter}}, {"Escape", {key::escape, scan::escape}},
        {"Space", {' ', scan::space}},   {"Backspace", {key::backspace, scan::backspace}},
        {"Tab", {key::tab, scan::tab}},
    };
    for (const Named& n : named)
        if (sameWord(target, n.name)) return n.stroke;
    if (target.size() >= 2 && (target[0] == 'F' || target[0] == 'f'))
        if (const auto number = wholeNumber(target.substr(1), 10); number && *number >= 1)
            return KeyStroke{0, static_cast<std::uint8_t>(scan::f1 + *number - 1)};
    if (target.size() == 1 && std::isalnum(static_cast<unsigned char>(target[0])))
        return KeyStroke{static_cast<std::uint8_t>(target[0]), 0};
    return std::nullopt;
}

SettingsReading readSettings(std::string_view text) {
    SettingsReading reading;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        // A value may be followed by a comment.
        const std::string_view value = equals == std::string_view::npos ? "" : line.substr(equals + 1);
        const std::string why = equals == std::string_view::npos
                                    ? "no \"name = value\""
                                    : readLine(trimmed(line.substr(0, equals)), trimmed(value.substr(0, value.find('#'))),
                                               reading.settings);
        if (why.empty()) continue;
        reading.complaints.push_back("settings line " + std::to_string(number) + ": " + why + ", ignored");
        reading.settings.otherLines.emplace_back(raw);
    }
    return reading;
}

std::string writeSettings(const WindowSettings& settings) {
    std::string text =
        "# Vexel's window settings, kept by the game and yours to edit. See the README.\n"
        "fullscreen = " + std::string(settings.fullScreen ? "yes" : "no") + "\n";
    if (settings.width > 0) text += "window = " + std::to_string(settings.width) + " x " + std::to_string(settings.height) + "\n";
    text += "scaling = " + std::string(settings.scaling == Scaling::sharp ? "sharp" : "whole") + "\n";
    text += "volume = " + std::to_string(settings.volume) + "\n";
    for (const KeyAlias& alias : settings.aliases) text += "key " + alias.key + " = " + alias.target + "\n";
    for (const std::string& line : settings.otherLines) text += line + "\n";
    return text;
}

}  // namespace vexel::platform
