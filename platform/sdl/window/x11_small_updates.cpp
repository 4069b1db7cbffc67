/*
 * Copies rectangles of an SDL surface to the same places in an X11 window. The constructor leaves
 * gc_ null unless the window's pixel layout matches, and send() relies on gc_ without testing it,
 * so usable() comes first. One send() wraps the surface once, queues a put for each rectangle and
 * flushes at the end. It does not measure the rectangles against maximumPixels; that is left to
 * the caller.
 */
#include "platform/sdl/window/x11_small_updates.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vexel::platform {

namespace {

bool thirtyTwoBitPixels(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
    if (formats != nullptr) XFree(formats);
    return found;
}

}  // namespace

X11SmallUpdates::X11SmallUpdates(_XDisplay* display, unsigned long window) : display_(display), window_(window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) return;
    // All three masks must match because send() passes pixels on without rearranging colours; an
    // early return here leaves gc_ null.
    const Visual* visual = attributes.visual;
    if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF || !thirtyTwoBitPixels(display_, attributes.depth))
        return;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, window_, GCGraphicsExposures, &values);
}

// The context is freed through the borrowed connection, so the display must still be open at this
// point.
X11SmallUpdates::~X11SmallUpdates() {
    if (gc_ != nullptr) XFreeGC(display_, gc_);
}

// The image only borrows the surface's pixels for the call: Xlib copies them into the
// requests, so the surface may change as soon as it returns.
bool X11SmallUpdates::send(const SDL_Surface& surface, const std::vector<SDL_Rect>& rects) {
    XImage* image = XCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                                 static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                                 static_cast<unsigned>(surface.h), 32, surface.pitch);
    if (image == nullptr) return false;
    image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    // The image covers the whole surface, so one offset serves as source and target: {10, 20, 30,
    // 5} reads 30 by 5 pixels at column 10, row 20 and writes them there in the window.
    for (const SDL_Rect& r : rects)
        XPutImage(display_, window_, gc_, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    image->data = nullptr;  // the surface's, not the image's to free
    XDestroyImage(image);
    XFlush(display_);
    return true;
}

}  // namespace vexel::platform
