#include "platform/sdl/sdl_library.h"

#include "platform/sdl/sdl_system.h"

namespace vexel::platform {

std::runtime_error sdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// The window's own surface is filled by the processor: the picture is small and changes
// only in places, while a renderer (often OpenGL in software) costs tens of megabytes
// and redraws the whole window for every frame.
//
// The display is this system's own (sdl_system_*.cpp).
SdlLibrary::SdlLibrary(const WindowEnvironment& environment) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    sdl_system::prepareVideo(environment);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw sdlError("no display to open a window on");
    sdl_system::quitOnHangUp();
    // The sound card comes and goes with the tones; its comings and goings are no news.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
}

}  // namespace vexel::platform
