#pragma once
// What SDL needs around it that differs from system to system (sdl_system_posix.cpp,
// sdl_system_windows.cpp).

namespace vexel::platform::sdl_system {

// Before SDL_Init: the video driver to take, and the names the desktop groups the window
// under. Throws std::runtime_error when there is no display to open a window on.
void prepareVideo();
// After SDL_Init: a terminal that closes ends the program as SDL's quit does.
void quitOnHangUp();
// The sound library beneath SDL says nothing of its own on standard error.
void silenceSoundLibrary();

}  // namespace vexel::platform::sdl_system
