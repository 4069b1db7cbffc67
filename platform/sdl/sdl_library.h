#pragma once
// SDL itself, and the small things all of the SDL backend's files share.

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vexel::platform {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// SDL itself, initialised for video, for as long as the backend lives. Throws
// std::runtime_error when there is no display to open a window on.
class SdlLibrary {
public:
    SdlLibrary();
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// What failed, with SDL's own words for why.
std::runtime_error sdlError(const std::string& what);

}  // namespace vexel::platform
