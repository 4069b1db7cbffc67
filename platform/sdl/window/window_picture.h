#pragma once
// The game's 640 x 480 picture in the window: scaled by the largest whole number that
// fits, or with sharp scaling filling the window at 4:3 (shrunk to fit when the window is
// smaller than the picture), centred on black, and sent to the display only where it
// changed, so a frame costs the pixels that changed rather than the size of the window.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/sdl/settings/window_settings.h"
#include "platform/sdl/window/x11_small_updates.h"

namespace vexel::platform {

// Where the picture stands in a window of the given size, in window pixels. Sharp scaling
// fills the largest 4:3 rectangle: each picture pixel becomes a square of the whole
// number that fits, and the rest is made up at the seams, where a window pixel that
// covers two picture pixels takes each in proportion to what it covers of it.
struct Placement {
    int scale;            // whole multiple; 0 when the picture is shrunk to fit or sharp
    SDL_Rect area;        // the picture's rectangle
    bool sharp = false;   // sharp scaling by a factor that is not whole
};
Placement placePicture(int windowWidth, int windowHeight, Scaling scaling = Scaling::whole);

// For sharp scaling, along one axis of `shown` window pixels: for each, the first
// picture pixel it covers and that pixel's share of it in 256ths (the rest goes to the
// next one).
struct Coverage {
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> share;
};
Coverage coverageOf(int pictureLength, int shown);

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
    void setScaling(Scaling scaling) {
        scaling_ = scaling;
        stale_ = true;
    }
    // Shows the picture (0xAARRGGBB, 640 x 480) where `changed` says it changed, or whole.
    // True when SDL sent it and waited for the display, reading what the display said
    // meanwhile.
    bool show(std::span<const std::uint32_t> picture, const Framebuffer::Changes& changed);

private:
    bool prepare();
    void scaleRectangle(std::span<const std::uint32_t> picture, const SDL_Rect& part);
    void shrinkWhole(std::span<const std::uint32_t> picture);
    SDL_Rect sharpRectangle(std::span<const std::uint32_t> picture, const SDL_Rect& part);
    void showConverted(std::span<const std::uint32_t> picture);
    SDL_Rect onWindow(const SDL_Rect& part) const;
    bool sendSmall() const;

    SDL_Window* window_;
    X11SmallUpdates* small_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // belongs to the window
    Placement placement_{};
    Scaling scaling_ = Scaling::whole;
    Coverage columns_, rows_;  // for sharp scaling
    bool stale_ = true;
    bool direct_ = true;  // the surface holds 0x..RRGGBB pixels
    std::vector<SDL_Rect> parts_;  // of the picture
    std::vector<SDL_Rect> sent_;   // of the window
};

}  // namespace vexel::platform
