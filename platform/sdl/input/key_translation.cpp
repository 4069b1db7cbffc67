#include "platform/sdl/input/key_translation.h"

namespace vexel::platform {

namespace {

std::optional<KeyStroke> extended(std::uint8_t scanCode) { return KeyStroke{0, scanCode}; }

// The keypad's cursor keys while Num Lock is off; with it on they type digits as text.
std::optional<KeyStroke> keypadKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_KP_7: return extended(scan::home);
    case SDLK_KP_8: return extended(scan::up);
    case SDLK_KP_9: return extended(scan::pageUp);
    case SDLK_KP_4: return extended(scan::left);
    case SDLK_KP_6: return extended(scan::right);
    case SDLK_KP_1: return extended(scan::end);
    case SDLK_KP_2: return extended(scan::down);
    case SDLK_KP_3: return extended(scan::pageDown);
    case SDLK_KP_0: return extended(scan::insert);
    case SDLK_KP_PERIOD: return extended(scan::del);
    default: return std::nullopt;
    }
}

// Alt with Home, Page Up or Page Down (the grey keys or the keypad's) gives the classic
// Alt codes, which the window keeps for itself; Alt with any other key is that key.
KeyStroke withAlt(const KeyStroke& stroke) {
    if (stroke.character != 0) return stroke;
    switch (stroke.scanCode) {
    case scan::home: return {0, scan::altHome};
    case scan::pageUp: return {0, scan::altPageUp};
    case scan::pageDown: return {0, scan::altPageDown};
    default: return stroke;
    }
}

std::optional<KeyStroke> plainKey(const SDL_Keysym& key) {
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10)
        return extended(static_cast<std::uint8_t>(scan::f1 + (key.sym - SDLK_F1)));
    if (!(key.mod & KMOD_NUM))
        if (auto keypad = keypadKey(key.sym)) return keypad;
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyStroke{key::enter, scan::enter};
    case SDLK_ESCAPE: return KeyStroke{key::escape, scan::escape};
    case SDLK_BACKSPACE: return KeyStroke{key::backspace, scan::backspace};
    case SDLK_TAB: return KeyStroke{key::tab, scan::tab};
    case SDLK_UP: return extended(scan::up);
    case SDLK_DOWN: return extended(scan::down);
    case SDLK_LEFT: return extended(scan::left);
    case SDLK_RIGHT: return extended(scan::right);
    case SDLK_HOME: return extended(scan::home);
    case SDLK_END: return extended(scan::end);
    case SDLK_PAGEUP: return extended(scan::pageUp);
    case SDLK_PAGEDOWN: return extended(scan::pageDown);
    case SDLK_INSERT: return extended(scan::insert);
    case SDLK_DELETE: return extended(scan::del);
    default: return std::nullopt;
    }
}

}  // namespace

bool isFullScreenToggle(const SDL_Keysym& key) {
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT));
}

std::optional<KeyStroke> classicKey(const SDL_Keysym& key) {
    const std::optional<KeyStroke> stroke = plainKey(key);
    if (stroke && (key.mod & KMOD_ALT)) return withAlt(*stroke);
    return stroke;
}

}  // namespace vexel::platform
