// SDL on Linux and other POSIX systems: X11 or Wayland, SIGHUP, and ALSA's messages.
#include "platform/sdl/sdl_system.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace vexel::platform::sdl_system {

namespace {

// The sound library beneath SDL writes its own complaints to standard error when there is
// no sound card; the game says it once, in its own words, instead.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The quit signals' pipe, and SDL's own handlers of them, which ours calls first.
int quitPipe[2] = {-1, -1};
struct sigaction sdlOnTerm {
}, sdlOnInt{};

void noteQuitSignal(int signal) {
    const int saved = errno;
    const struct sigaction& sdl = signal == SIGINT ? sdlOnInt : sdlOnTerm;
    sdl.sa_handler(signal);
    // SDL's handler puts itself back in place; ours goes back over it.
    struct sigaction ours {};
    ours.sa_handler = &noteQuitSignal;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
    const char byte = 1;
    if (quitPipe[1] >= 0 && write(quitPipe[1], &byte, 1) < 0) {
        // A full pipe already wakes the wait.
    }
    errno = saved;
}

// Puts our handler in front of SDL's, where SDL has one (a hint can leave signals alone).
void noteBeforeSdl(int signal, struct sigaction& sdl) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0) return;
    if (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN || now.sa_handler == &noteQuitSignal) return;
    sdl = now;
    struct sigaction ours {};
    ours.sa_handler = &noteQuitSignal;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
}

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
    if (quitPipe[0] < 0 && pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0) quitPipe[0] = quitPipe[1] = -1;
    if (quitPipe[0] < 0) return;
    noteBeforeSdl(SIGTERM, sdlOnTerm);
    noteBeforeSdl(SIGINT, sdlOnInt);
}

int quitSignalDescriptor() { return quitPipe[0]; }

void quitSignalSeen() {
    char bytes[16];
    while (quitPipe[0] >= 0 && read(quitPipe[0], bytes, sizeof bytes) > 0) {
    }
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
