/*
 * Reads settings text into WindowSettings and writes changed values back into that same text.
 * readSettings cuts the text into lines and gives those that are neither blank nor comments to
 * readLine, which passes the value on to readValue, readScores or readKey. An empty string coming
 * back means the line was understood; other words become a complaint. For the changeable settings
 * readLine also notes the value's byte offsets, and withChanges reads the text again to get them,
 * so that it replaces those bytes and no others.
 */
#include "platform/sdl/settings/window_settings.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/crt/key_codes.h"

namespace vexel::platform {

namespace {

// The result is a view into the same bytes, not a copy; placeIn needs that to work out an offset.
// It also takes off the CR that a CR LF line keeps once it is cut at LF. The casts matter because
// std::isspace is undefined for a negative char.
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

// Digits only: a sign or an inner space gives nullopt. The limit of five characters keeps the sum
// at 99999 at most, so the int cannot overflow whatever the file holds; "00080" is read as 80,
// while "000080" is refused for its length.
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

// Indexed by the number of the Setting, so the names must stand in the order of the enum.
constexpr std::array<const char*, changeableSettings.size()> settingNames{"fullscreen", "window", "scaling", "volume"};

std::optional<Setting> settingNamed(std::string_view name) {
    for (const Setting setting : changeableSettings)
        if (sameWord(name, settingNames[static_cast<std::size_t>(setting)])) return setting;
    return std::nullopt;
}

// The value of one of the settings a run can change into the settings; "" when it was
// understood, else why not.
std::string readValue(Setting setting, std::string_view value, WindowSettings& settings) {
    switch (setting) {
    case Setting::fullScreen:
        if (!sameWord(value, "yes") && !sameWord(value, "no")) return "fullscreen takes yes or no";
        settings.fullScreen = sameWord(value, "yes");
        return "";
    case Setting::window: {
        // For "1280 x 960" the x is at 5, which leaves "1280 " and " 960" for wholeNumber to trim.
        // Without an x, the first substr takes the whole value and the height stays empty, so the
        // size is refused below.
        const std::size_t by = value.find_first_of("xX");
        const auto width = wholeNumber(value.substr(0, by), 16384);
        const auto height = by == std::string_view::npos ? std::nullopt : wholeNumber(value.substr(by + 1), 16384);
        if (!width || !height || *width < smallestWindowWidth || *height < smallestWindowHeight)
            return "window takes a size such as 1280 x 960";
        // Written only once both numbers have passed, so a refused line leaves the size of an
        // earlier good line whole.
        settings.width = *width, settings.height = *height;
        return "";
    }
    case Setting::scaling:
        if (!sameWord(value, "whole") && !sameWord(value, "sharp")) return "scaling takes whole or sharp";
        settings.scaling = sameWord(value, "sharp") ? Scaling::sharp : Scaling::whole;
        return "";
    case Setting::volume: {
        const auto volume = wholeNumber(value, 100);
        if (!volume) return "volume takes a number from 0 to 100";
        settings.volume = *volume;
        return "";
    }
    }
    return "";
}

// The keys the game reads as its own, their keypad counterparts, and the window's full
// screen and picture keys: a binding of one of them would take it from the game (Escape
// twice must always end a replay), so none is bound.
bool gamesOwnKey(SDL_Keycode sym) {
    static constexpr SDL_Keycode owned[] = {
        SDLK_ESCAPE, SDLK_RETURN,   SDLK_UP,       SDLK_DOWN,         SDLK_LEFT,   SDLK_RIGHT,
        SDLK_SPACE,  SDLK_BACKSPACE, SDLK_TAB,     SDLK_HOME,         SDLK_END,    SDLK_PAGEUP,
        SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE,   SDLK_KP_ENTER,     SDLK_KP_SPACE, SDLK_KP_BACKSPACE,
        SDLK_KP_TAB, SDLK_KP_0,     SDLK_KP_1,     SDLK_KP_2,         SDLK_KP_3,   SDLK_KP_4,
        SDLK_KP_6,   SDLK_KP_7,     SDLK_KP_8,     SDLK_KP_9,         SDLK_KP_PERIOD,
    };
    // SDL's codes for F1 to F12 follow one another, so a range covers them.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return true;
    for (const SDL_Keycode key : owned)
        if (key == sym) return true;
    return false;
}

// A `key NAME = TARGET` line into the settings; "" when it was understood, else why not.
std::string readKey(std::string_view name, std::string_view value, WindowSettings& settings) {
    // SDL needs a zero at the end of the name, which a view into the middle of the text does not
    // have.
    const std::string key(name);
    const SDL_Keycode sym = SDL_GetKeyFromName(key.c_str());
    if (sym == SDLK_UNKNOWN) return "no key is named \"" + printable(key) + "\"";
    if (gamesOwnKey(sym)) return "\"" + printable(key) + "\" is one of the game's own keys and stays the game's";
    const auto stroke = gameKeyNamed(value);
    if (!stroke) return "the game has no key \"" + printable(value) + "\"";
    // Aliases gather in the order of the file; a second line for the same key is added beside the
    // first and does not replace it.
    settings.aliases.push_back({key, sym, *stroke, std::string(value)});
    return "";
}

// A `scores = URL` line: an http:// or https:// address without spaces in it.
std::string readScores(std::string_view value, WindowSettings& settings) {
    const bool web = value.substr(0, 7) == "http://" || value.substr(0, 8) == "https://";
    // Seen as unsigned, the bytes of a UTF-8 character are above ' ' and pass; as signed chars
    // they would be negative and refused.
    const bool plain = std::all_of(value.begin(), value.end(),
                                   [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; });
    if (!web || !plain || value.size() <= 8) return "scores takes an address that starts with http:// or https://";
    settings.scores = value;
    return "";
}

// Where `part`, a view into `text`, stands in it.
ValuePlace placeIn(std::string_view text, std::string_view part) {
    // Subtracting the pointers is valid only while `part` still points into the buffer of `text`;
    // a view of a copied string would give a meaningless offset.
    return {static_cast<std::size_t>(part.data() - text.data()), part.size()};
}

// One line of the file into the reading; "" when it was understood, else why not.
std::string readLine(std::string_view text, std::string_view line, SettingsReading& reading) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "no \"name = value\"";
    const std::string_view name = trimmed(line.substr(0, equals));
    // A value may be followed by a comment.
    std::string_view value = line.substr(equals + 1);
    value = trimmed(value.substr(0, value.find('#')));
    if (const auto setting = settingNamed(name)) {
        std::string why = readValue(*setting, value, reading.settings);
        // Noted only for a line that was understood, and a later good line overwrites it, so the
        // place belongs to the value that counts. After "volume = 50", "volume = 80" and "volume =
        // loud", the setting is 80 and the place is that of the 80.
        if (why.empty()) reading.places[static_cast<std::size_t>(*setting)] = placeIn(text, value);
        return why;
    }
    if (sameWord(name, "scores")) return readScores(value, reading.settings);
    // The name is trimmed already, so "key" without anything after it is too short here and ends
    // as an unknown setting.
    if (name.size() > 4 && sameWord(name.substr(0, 4), "key "))
        return readKey(trimmed(name.substr(4)), value, reading.settings);
    return "unknown setting \"" + printable(name) + "\"";
}

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view newFileHeader = "# Vexel's window settings, kept by the game and yours to edit. See the README.";

// The first line end decides for the whole text; a text without one gets LF. The views returned
// are of literals and do not depend on `text`.
std::string_view lineEndingOf(std::string_view text) {
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

// The length of the whole UTF-8 character at the start of `text` that a terminal shows as
// it is: 0 for a broken one and for the control characters beyond ASCII (U+0080 to U+009F).
std::size_t printableCharacter(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    // Bytes below 0xC2 cannot start a character beyond ASCII: they are ASCII, continuation bytes
    // or starts of overlong forms. From 0xF5 on the code would lie past U+10FFFF.
    const std::size_t length = first < 0xC2 ? 0 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : first < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    // The shift leaves the first byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // The least code for each length. For three and four bytes it refuses overlong forms; for two
    // it is 0xA0 and not 0x80, which also leaves out the control characters U+0080 to U+009F.
    const std::uint32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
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
    // "f10" gives f1 + 9; "F0" and "F11" fall outside 1 to 10 and end as no key. A lone "F" is too
    // short for this branch and becomes the letter below.
    if (target.size() >= 2 && (target[0] == 'F' || target[0] == 'f'))
        if (const auto number = wholeNumber(target.substr(1), 10); number && *number >= 1)
            return KeyStroke{0, static_cast<std::uint8_t>(scan::f1 + *number - 1)};
    // The character is kept in the case it was written in, so "P" and "p" are different strokes,
    // unlike the names above.
    if (target.size() == 1 && std::isalnum(static_cast<unsigned char>(target[0])))
        return KeyStroke{static_cast<std::uint8_t>(target[0]), 0};
    return std::nullopt;
}

SettingsReading readSettings(std::string_view text) {
    SettingsReading reading;
    // The mark is stepped over by moving the start, not by cutting the text, so that the places
    // still count from the text's first byte.
    std::size_t start = text.substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
    for (int number = 1; start < text.size(); ++number) {
        // A last line without LF runs to the end of the text, and the start then passes the end
        // and stops the loop. Skipped lines are counted too, so the number in a complaint is the
        // one an editor shows.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const std::string why = readLine(text, line, reading);
        if (!why.empty()) reading.complaints.push_back("settings line " + std::to_string(number) + ": " + why + ", ignored");
    }
    return reading;
}

std::string valueText(const WindowSettings& settings, Setting setting) {
    switch (setting) {
    case Setting::fullScreen: return settings.fullScreen ? "yes" : "no";
    case Setting::window:
        return settings.width > 0 ? std::to_string(settings.width) + " x " + std::to_string(settings.height) : "";
    case Setting::scaling: return settings.scaling == Scaling::sharp ? "sharp" : "whole";
    case Setting::volume: return std::to_string(settings.volume);
    }
    return "";
}

// Expects at most one change for each setting, since two would share one place whose size the
// first replacement may have changed.
std::string withChanges(std::string_view text, const std::vector<SettingChange>& changes) {
    const SettingsReading reading = readSettings(text);
    const std::string_view ending = lineEndingOf(text);
    std::string result(text), added;
    // From the last place in the text to the first, so that each place stays where it was read.
    std::vector<std::pair<ValuePlace, const std::string*>> inPlace;
    for (const SettingChange& change : changes) {
        if (const auto& place = reading.places[static_cast<std::size_t>(change.setting)])
            inPlace.emplace_back(*place, &change.value);
        else
            added += settingNames[static_cast<std::size_t>(change.setting)] + (" = " + change.value) + std::string(ending);
    }
    // If a volume of 80 became 100 first, the places behind it would be one byte off; going
    // backwards, only bytes already dealt with move.
    std::sort(inPlace.begin(), inPlace.end(),
              [](const auto& a, const auto& b) { return a.first.begin > b.first.begin; });
    for (const auto& [place, value] : inPlace) result.replace(place.begin, place.size, *value);
    if (added.empty()) return result;
    // Without a line end after the last line, the first added setting would run on into it and be
    // lost as part of its value or comment.
    if (result.empty())
        result = std::string(newFileHeader) + std::string(ending);
    else if (result.back() != '\n')
        result += ending;
    return result + added;
}

std::string printable(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string shown;
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        // A length of 0 marks a byte to be escaped. Only that one byte is then passed over, so
        // reading takes up again at the next one and a whole character after a broken one is still
        // shown. A backslash in the text goes through as it is.
        std::size_t length = c >= 0x20 && c < 0x7F ? 1 : c >= 0x80 ? printableCharacter(text) : 0;
        if (length == 0) {
            shown += {'\\', 'x', digits[c >> 4], digits[c & 15]};
            length = 1;
        } else {
            shown += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace vexel::platform
