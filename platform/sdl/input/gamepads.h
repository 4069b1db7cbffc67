#pragma once
// Gamepads through SDL's game controller support, their buttons standing for the keys
// platform/crt/pad_keys.h names. Pads plugged in while the game runs are opened when SDL
// reports them. SDL reads the pads, and sees new ones, only when asked for its events:
// every frame while a pad is open; otherwise when the devices change (DeviceWatch), and
// a few seconds after, or every two seconds where the changes cannot be watched.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/crt/key_buffer.h"
#include "platform/crt/pad_keys.h"
#include "platform/sdl/input/device_watch.h"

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

    // When SDL is next to be asked about the pads, 0: not until the devices change.
    std::uint64_t nextLook() const { return supported_ ? nextLook_ : 0; }
    bool lookDue(std::uint64_t now) const { return nextLook() != 0 && now >= nextLook_; }
    // SDL was asked at `now`; `frame` apart while a pad is open.
    void looked(std::uint64_t now, std::uint64_t frame);
    const DeviceWatch& watch() const { return watch_; }
    // The watch woke the wait at `now`: what it brought is read, and SDL is asked at once
    // and a while after.
    void devicesChanged(std::uint64_t now);

    static constexpr std::uint64_t lookMicros = 2'000'000;
    // How long after a change SDL is still asked every `lookMicros`: where SDL has no
    // notice of its own it scans the devices at most every three seconds when asked.
    static constexpr std::uint64_t settleMicros = 7'000'000;

private:
    struct Closer {
        void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
    };
    bool started_ = false, supported_ = false;
    std::uint64_t nextLook_ = 0, settleUntil_ = 0;
    DeviceWatch watch_;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
};

}  // namespace vexel::platform
