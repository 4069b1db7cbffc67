#pragma once
// SDL itself, and the small things all of the SDL backend's files share.

#include <SDL.h>

#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sdl/sdl_system.h"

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
    explicit SdlLibrary(const WindowEnvironment& environment);
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// The local time of `time` (Windows has the same call with its arguments the other way).
inline std::tm localTime(std::time_t time) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    return local;
}

// What failed, with SDL's own words for why.
std::runtime_error sdlError(const std::string& what);

}  // namespace vexel::platform
