#pragma once
// What SDL needs around it that differs from system to system (sdl_system_posix.cpp,
// sdl_system_windows.cpp), and what the environment says that the window needs.

#include <optional>
#include <string>

#include "platform/system/player_folders.h"

namespace vexel::platform {

// What the environment said, read once by the front door before the window opens.
struct WindowEnvironment {
    bool stats = false;               // VEXEL_STATS=1: figures of the run on standard error at its end
    bool videoDriverSet = false;      // SDL_VIDEODRIVER names a driver: the user's own choice
    bool x11 = false;                 // DISPLAY is set
    bool wayland = false;             // WAYLAND_DISPLAY is set
    PlayerPlaces places;              // the player's folders: where F12 keeps its pictures
    std::optional<std::string> home;  // HOME (USERPROFILE where there is none): places shown under it start with ~
};

}  // namespace vexel::platform

namespace vexel::platform::sdl_system {

// Before SDL_Init: the video driver to take, and the names the desktop groups the window
// under. Throws std::runtime_error when there is no display to open a window on.
void prepareVideo(const WindowEnvironment& environment);
// After SDL_Init: a terminal that closes ends the program as SDL's quit does.
void quitOnHangUp();
// Readable once SIGTERM, SIGINT or SIGHUP came (SDL turns them into a quit at its next
// look at the events), so that a wait on the display's connection wakes for them even
// when one comes just before the wait begins; -1 where there is no such descriptor.
int quitSignalDescriptor();
// Empties it, once the wait woke for it.
void quitSignalSeen();
// The sound library beneath SDL says nothing of its own on standard error.
void silenceSoundLibrary();

}  // namespace vexel::platform::sdl_system
