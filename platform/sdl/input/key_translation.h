#pragma once
// The keys that do not type text, as the PC keyboard reports them: a control character,
// or 0 and a scan code for the extended keys.

#include <SDL.h>

#include <optional>

#include "platform/crt/key_buffer.h"

namespace vexel::platform {

// Home, Page Up and Page Down reach the game; with Alt they give the classic Alt codes,
// which the window takes for its own keys (sdl_events.cpp).
std::optional<KeyStroke> classicKey(const SDL_Keysym& key);

// Alt+Enter and F11 switch full screen; the game never sees them.
bool isFullScreenToggle(const SDL_Keysym& key);

}  // namespace vexel::platform
