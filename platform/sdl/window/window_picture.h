#pragma once
// The game's 640 x 480 picture in the window: scaled by the largest whole number that
// fits (shrunk to fit when the window is smaller than the picture), centred on black,
// and sent to the display only where it changed, so a frame costs the pixels that
// changed rather than the size of the window.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/sdl/window/x11_small_updates.h"

namespace vexel::platform {

// Where the picture stands in a window of the given size, in window pixels.
struct Placement {
    int scale;        // whole multiple; 0 when the picture is shrunk to fit
    SDL_Rect area;    // the picture's rectangle
};
Placement placePicture(int windowWidth, int windowHeight);

// Groups the changed rows into few rectangles of the picture: neighbouring rows whose
// changed columns overlap share one rectangle. `rects` is filled anew; its room is kept
// from frame to frame.
void changedRectangles(const Framebuffer::Changes& changed, std::vector<SDL_Rect>& rects);

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class WindowPicture {
public:
    explicit WindowPicture(SDL_Window* window) : window_(window) {}
    // Small changes go through this X11 connection when it can take them.
    void sendSmallChangesBy(X11SmallUpdates* small) { small_ = small != nullptr && small->usable() ? small : nullptr; }
    // After a resize, an exposure or a switch of screens everything is sent again.
    void invalidate() { stale_ = true; }
    // Shows the picture (0xAARRGGBB, 640 x 480) where `changed` says it changed, or whole.
    // True when SDL sent it and waited for the display, reading what the display said
    // meanwhile.
    bool show(std::span<const std::uint32_t> picture, const Framebuffer::Changes& changed);

private:
    bool prepare();
    void scaleRectangle(std::span<const std::uint32_t> picture, const SDL_Rect& part);
    void shrinkWhole(std::span<const std::uint32_t> picture);
    void showConverted(std::span<const std::uint32_t> picture);
    SDL_Rect onWindow(const SDL_Rect& part) const;
    bool sendSmall() const;

    SDL_Window* window_;
    X11SmallUpdates* small_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // belongs to the window
    Placement placement_{};
    bool stale_ = true;
    bool direct_ = true;  // the surface holds 0x..RRGGBB pixels
    std::vector<SDL_Rect> parts_;  // of the picture
    std::vector<SDL_Rect> sent_;   // of the window
};

}  // namespace vexel::platform
