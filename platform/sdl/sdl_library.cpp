#include "platform/sdl/sdl_library.h"

#include <csignal>
#include <cstdlib>

namespace vexel::platform {

namespace {

// A terminal that closes sends SIGHUP: the program then ends as at SIGTERM, which SDL
// turns into a quit, so that a recording is kept and every file stays whole.
void quitOnHangUp() {
    struct sigaction action {};
    action.sa_handler = [](int) { std::raise(SIGTERM); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool setInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::runtime_error sdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// The window's own surface is filled by the processor: the picture is small and changes
// only in places, while a renderer (often OpenGL in software) costs tens of megabytes
// and redraws the whole window for every frame.
//
// Only a real display will do: when the display cannot be reached, SDL would otherwise
// go on to its drivers that show nothing, and the game would run unseen. A driver named
// in SDL_VIDEODRIVER is the user's own choice and is taken as it is.
SdlLibrary::SdlLibrary() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // The window's class on X11 and its application id on Wayland name the desktop
    // entry, so that docks and taskbars group the window under the game's own icon.
    setenv("SDL_VIDEO_X11_WMCLASS", "vexel", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vexel", 0);
    if (!setInEnvironment("SDL_VIDEODRIVER")) {
        const bool x11 = setInEnvironment("DISPLAY"), wayland = setInEnvironment("WAYLAND_DISPLAY");
        if (!x11 && !wayland)
            throw std::runtime_error("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw sdlError("no display to open a window on");
    quitOnHangUp();
    // The sound card comes and goes with the tones; its comings and goings are no news.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
}

}  // namespace vexel::platform
