#pragma once
// Small changes of the window sent through the X11 connection itself. SDL's own update
// hands the display a shared-memory picture and then waits for the display to finish
// reading it, a round trip every frame; XPutImage copies the few changed pixels into the
// request at once, so nothing waits. Large changes still go SDL's way, where shared
// memory saves copying.

#include <SDL.h>

#include <vector>

struct _XDisplay;
struct _XGC;

namespace vexel::platform {

class X11SmallUpdates {
public:
    // The window's pixels must be 32 bits with red, green and blue where SDL's 32-bit
    // surfaces keep them (a TrueColor visual, or the DirectColor one SDL may choose for
    // its gamma ramps): the bytes sent are then the very bytes SDL would send. Otherwise
    // `usable` says no and SDL does all the work.
    X11SmallUpdates(_XDisplay* display, unsigned long window);
    ~X11SmallUpdates();
    X11SmallUpdates(const X11SmallUpdates&) = delete;
    X11SmallUpdates& operator=(const X11SmallUpdates&) = delete;

    // The most pixels one frame sends this way.
    static constexpr long maximumPixels = 64 * 1024;
    bool usable() const { return gc_ != nullptr; }
    // Sends the rectangles of the window's surface (whose pixels are 0x..RRGGBB); false
    // when nothing was sent.
    bool send(const SDL_Surface& surface, const std::vector<SDL_Rect>& rects);

private:
    _XDisplay* display_;
    unsigned long window_;
    void* visual_ = nullptr;
    int depth_ = 0;
    _XGC* gc_ = nullptr;
};

}  // namespace vexel::platform
