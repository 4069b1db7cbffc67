/*
 * Turns controller buttons into keystrokes, holds the open pads and schedules when SDL is next
 * asked about them. start() sets the first look, looked() the one after each pass, and
 * devicesChanged() brings it forward.
 */
#include "platform/sdl/input/gamepads.h"

namespace vexel::platform {

std::optional<KeyStroke> padKey(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return padKeyOf(PadButton::up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return padKeyOf(PadButton::down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return padKeyOf(PadButton::left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return padKeyOf(PadButton::right);
    case SDL_CONTROLLER_BUTTON_A: return padKeyOf(PadButton::a);
    case SDL_CONTROLLER_BUTTON_B: return padKeyOf(PadButton::b);
    case SDL_CONTROLLER_BUTTON_START: return padKeyOf(PadButton::start);
    case SDL_CONTROLLER_BUTTON_BACK: return padKeyOf(PadButton::back);
    default: return std::nullopt;
    }
}

// Pads already plugged in at the start are reported as added too.
void Gamepads::start() {
    if (started_) return;
    started_ = true;
    supported_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    nextLook_ = 1;  // at once, for the pads plugged in already
}

void Gamepads::looked(std::uint64_t now, std::uint64_t frame) {
    // After a change at 10 s with no pad open, looks at 10, 12, 14 and 16 s each set another; the
    // one at 18 s is past the 17 s limit and sets 0 if the watch works.
    if (anyOpen())
        nextLook_ = now + frame;
    else if (!watch_.watching() || now < settleUntil_)
        nextLook_ = now + lookMicros;
    else
        nextLook_ = 0;
}

void Gamepads::devicesChanged(std::uint64_t now) {
    if (!watch_.drain()) return;
    settleUntil_ = now + settleMicros;
    nextLook_ = now;
}

Gamepads::~Gamepads() {
    // The pads have to be closed before the subsystem quits, and the map's own destructor would
    // run too late.
    open_.clear();
    if (supported_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::handle(const SDL_ControllerDeviceEvent& device) {
    if (device.type == SDL_CONTROLLERDEVICEREMOVED) {
        open_.erase(device.which);
        return;
    }
    // For an added pad `which` is a device index, for a removed one the instance id, so the map is
    // keyed by the latter.
    if (SDL_GameController* pad = SDL_GameControllerOpen(device.which))
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))].reset(pad);
}

}  // namespace vexel::platform
