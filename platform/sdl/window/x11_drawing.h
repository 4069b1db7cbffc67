#pragma once
// The window's pixels sent through the X11 connection itself, with no copy of the window
// on the program's side: each changed rectangle is drawn into a band of a few rows and
// put into the window with XPutImage, which copies the pixels into the request at once,
// so nothing waits for the display and memory stays the same at every window size.

#include <SDL.h>

#include <cstdint>

struct _XDisplay;
struct _XGC;

namespace vexel::platform {

class X11Drawing {
public:
    // The window's pixels must be 32 bits with red, green and blue where the picture keeps
    // them (0x..RRGGBB: a TrueColor visual, or the DirectColor one SDL may choose for its
    // gamma ramps). Otherwise `usable` says no and SDL's window surface is drawn instead.
    X11Drawing(_XDisplay* display, unsigned long window);
    ~X11Drawing();
    X11Drawing(const X11Drawing&) = delete;
    X11Drawing& operator=(const X11Drawing&) = delete;

    bool usable() const { return gc_ != nullptr; }
    // `pixels` (0x..RRGGBB, `pitch` pixels a row) into the window's rectangle `at`.
    void put(const std::uint32_t* pixels, int pitch, const SDL_Rect& at);
    void fillBlack(const SDL_Rect& at);
    void flush();

private:
    _XDisplay* display_;
    unsigned long window_;
    void* visual_ = nullptr;
    int depth_ = 0;
    _XGC* gc_ = nullptr;
};

}  // namespace vexel::platform
