#pragma once
// Gamepads through SDL's game controller support, their buttons standing for the keys
// platform/crt/pad_keys.h names. Pads plugged in while the game runs are opened when SDL
// reports them.

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>

#include "platform/crt/key_buffer.h"
#include "platform/crt/pad_keys.h"

namespace vexel::platform {

// The key a pad's button stands for; nothing for the buttons the game has no use for.
std::optional<KeyStroke> padKey(SDL_GameControllerButton button);

class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    // Starts SDL's pads, once: after the window's first picture, which need not wait for
    // the look through the system's devices. Without pad support (no such subsystem) the
    // game plays on the keyboard.
    void start();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool supported() const { return supported_; }
    bool anyOpen() const { return !open_.empty(); }
    // Opens a pad SDL reports as added, closes one it reports as removed.
    void handle(const SDL_ControllerDeviceEvent& device);

private:
    struct Closer {
        void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
    };
    bool started_ = false, supported_ = false;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
};

}  // namespace vexel::platform
