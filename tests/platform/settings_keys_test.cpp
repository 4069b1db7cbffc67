// A settings line that binds one of the game's own keys takes nothing from the game: in a
// window (SDL's dummy display) the key still types what it always did, so Escape twice
// still ends a replay, while the player's letter keys take their bindings.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "app/run_modes.h"
#include "platform/backend/backend.h"
#include "platform/crt/crt.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings/window_settings.h"
#include "tests/test_support.h"

namespace vexel::platform {
namespace {

std::vector<int> keysAfterPressing(SdlBackend& machine, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&event);
    for (int pass = 0; pass < 3; ++pass) machine.sleepUntil(machine.nowMicros() + 1000);
    std::vector<int> keys;
    while (KeyPressed()) keys.push_back(ReadKey());
    return keys;
}

TEST(SettingsKeys, TheGamesOwnKeysCannotBeBoundAway) {
    testing::setEnvironment("SDL_VIDEODRIVER", "dummy");
    testing::setEnvironment("SDL_AUDIODRIVER", "dummy");
    WindowSettings settings =
        readSettings("key Escape = Up\nkey Return = Space\nkey Keypad 4 = Right\nkey Q = Escape\n").settings;
    SdlBackend machine(settings, app::readWindowEnvironment());
    BackendScope scope(machine);
    const struct {
        SDL_Keycode sym;
        std::vector<int> keys;
    } cases[] = {
        {SDLK_ESCAPE, {27}},
        {SDLK_RETURN, {13}},
        {SDLK_KP_4, {0, 0x4B}},
        {SDLK_q, {27}},
    };
    for (const auto& c : cases) EXPECT_EQ(keysAfterPressing(machine, c.sym), c.keys) << SDL_GetKeyName(c.sym);
}

}  // namespace
}  // namespace vexel::platform
