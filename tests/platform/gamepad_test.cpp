// A pad plugged in while the game runs, through SDL's virtual joystick: each button the
// game knows types its key, the others nothing.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "app/run_modes.h"
#include "platform/backend/backend.h"
#include "platform/crt/crt.h"
#include "platform/sdl/sdl_backend.h"

namespace vexel::platform {
namespace {

// A few passes, each of which looks at the pads.
void somePasses(SdlBackend& machine) {
    for (int pass = 0; pass < 3; ++pass) machine.sleepUntil(machine.nowMicros() + 1000);
}

// The keys the game reads after the button was pressed and let go, or none.
std::vector<int> keysAfter(SdlBackend& machine, SDL_Joystick* pad, SDL_GameControllerButton button) {
    for (Uint8 state : {1, 0}) {
        SDL_JoystickSetVirtualButton(pad, button, state);
        somePasses(machine);
    }
    std::vector<int> keys;
    while (KeyPressed()) keys.push_back(ReadKey());
    return keys;
}

TEST(Gamepad, ThePadsButtonsActAsTheGamesKeys) {
    testing::setEnvironment("SDL_VIDEODRIVER", "dummy");  // a window nobody sees; no display needed
    testing::setEnvironment("SDL_AUDIODRIVER", "dummy");
    // That window never has the focus, and SDL keeps a pad's input from a window without it.
    testing::setEnvironment("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    WindowSettings settings;
    SdlBackend machine(settings, app::readWindowEnvironment());
    BackendScope scope(machine);
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&description);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    somePasses(machine);  // the game opens the pad it was told of
    const struct {
        SDL_GameControllerButton button;
        std::vector<int> keys;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {0, 0x48}},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 0x50}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0, 0x4B}}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0, 0x4D}},
        {SDL_CONTROLLER_BUTTON_A, {13}},              {SDL_CONTROLLER_BUTTON_B, {27}},
        {SDL_CONTROLLER_BUTTON_START, {27}},          {SDL_CONTROLLER_BUTTON_BACK, {' '}},
        {SDL_CONTROLLER_BUTTON_X, {}},                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(keysAfter(machine, pad, c.button), c.keys) << "button " << c.button;
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace vexel::platform
