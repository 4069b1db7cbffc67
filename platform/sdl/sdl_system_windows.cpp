// SDL on Windows: its own video driver is the only one that shows a window, and SDL
// takes it unless SDL_VIDEODRIVER names another; a console window that closes ends the
// program through SDL's quit already, and the sound library prints nothing.
#include "platform/sdl/sdl_system.h"

#include <SDL.h>

namespace vexel::platform::sdl_system {

// The window's pixels are the screen's own, on every monitor: Windows would otherwise
// stretch the window of a program that does not say it knows the screen's scale (125 %,
// 150 % on most laptops) and blur every block. The window then opens at the largest whole
// scale that fits the screen in its real pixels, as on Linux.
void prepareVideo(const WindowEnvironment&) { SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2"); }

void quitOnHangUp() {}
int quitSignalDescriptor() { return -1; }
void quitSignalSeen() {}

void silenceSoundLibrary() {}

}  // namespace vexel::platform::sdl_system
