// SDL on Linux and other POSIX systems: X11 or Wayland, SIGHUP, and ALSA's messages.
#include "platform/sdl/sdl_system.h"

#include <SDL.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace vexel::platform::sdl_system {

namespace {

// The sound library beneath SDL writes its own complaints to standard error when there is
// no sound card; the game says it once, in its own words, instead.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Only a real display will do: when the display cannot be reached, SDL would otherwise
// go on to its drivers that show nothing, and the game would run unseen. A driver named
// in SDL_VIDEODRIVER is the user's own choice and is taken as it is.
void prepareVideo(const WindowEnvironment& environment) {
    // The window's class on X11 and its application id on Wayland name the desktop
    // entry, so that docks and taskbars group the window under the game's own icon.
    setenv("SDL_VIDEO_X11_WMCLASS", "vexel", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vexel", 0);
    if (environment.videoDriverSet) return;
    const bool x11 = environment.x11, wayland = environment.wayland;
    if (!x11 && !wayland) throw std::runtime_error("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
}

// A terminal that closes sends SIGHUP: the program then ends as at SIGTERM, which SDL
// turns into a quit, so that a recording is kept and every file stays whole.
void quitOnHangUp() {
    struct sigaction action {};
    action.sa_handler = [](int) { std::raise(SIGTERM); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

void silenceSoundLibrary() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&ignoreAlsaMessage);
}

}  // namespace vexel::platform::sdl_system
