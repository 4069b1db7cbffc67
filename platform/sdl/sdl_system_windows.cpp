// SDL on Windows: its own video driver is the only one that shows a window, and SDL
// takes it unless SDL_VIDEODRIVER names another; a console window that closes ends the
// program through SDL's quit already, and the sound library prints nothing.
#include "platform/sdl/sdl_system.h"

namespace vexel::platform::sdl_system {

void prepareVideo() {}

void quitOnHangUp() {}

void silenceSoundLibrary() {}

}  // namespace vexel::platform::sdl_system
