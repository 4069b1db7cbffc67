// The SDL backend where there is no X11 (Windows): the window is drawn through SDL's
// window surface, SDL's own wait sleeps between passes, and the window manager that
// every such system has carries out full screen. The X11 drawing is never usable here.

#include "platform/sdl/sdl_backend.h"

namespace vexel::platform {

void SdlBackend::useDisplayConnection() {}

bool SdlBackend::waitOnDisplayConnection(std::uint64_t, std::uint64_t) { return false; }

void SdlBackend::placeWithoutManager(bool) {}

bool SdlBackend::windowManagerRuns() const { return true; }

X11Drawing::X11Drawing(_XDisplay* display, unsigned long window) : display_(display), window_(window) {}

X11Drawing::~X11Drawing() = default;

void X11Drawing::put(const std::uint32_t*, int, const SDL_Rect&) {}

void X11Drawing::fillBlack(const SDL_Rect&) {}

void X11Drawing::flush() {}

}  // namespace vexel::platform
