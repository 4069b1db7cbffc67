/*
 * Puts 32-bit pixels and black fills into an X11 window over a display connection it borrows and
 * never closes. The constructor checks the window's visual and pixel format and makes the graphics
 * context last, so a non-null gc_ means the visual and depth are set too. The drawing calls use
 * gc_ unchecked, so usable() must hold before them. Their requests may wait in Xlib's buffer until
 * flush().
 */
#include "platform/sdl/window/x11_drawing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vexel::platform {

namespace {

// Depth counts only the bits that carry colour: a window of depth 24 may still store each pixel in
// 32 bits, and the display's format list tells which. An unlisted depth gives false.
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

X11Drawing::X11Drawing(_XDisplay* display, unsigned long window) : display_(display), window_(window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) return;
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

X11Drawing::~X11Drawing() {
    if (gc_ != nullptr) XFreeGC(display_, gc_);
}

// The image only borrows the pixels for the call: Xlib copies them into the request.
void X11Drawing::put(const std::uint32_t* pixels, int pitch, const SDL_Rect& at) {
    XImage* image = XCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels)), static_cast<unsigned>(at.w),
                                 static_cast<unsigned>(at.h), 32, pitch * 4);
    if (image == nullptr) return;
    // XCreateImage presets the display's byte order, but these pixels are in the program's own;
    // with the right order named, Xlib swaps bytes where the two differ.
    image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    XPutImage(display_, window_, gc_, image, 0, 0, at.x, at.y, static_cast<unsigned>(at.w), static_cast<unsigned>(at.h));
    image->data = nullptr;  // the caller's, not the image's to free
    XDestroyImage(image);
}

void X11Drawing::fillBlack(const SDL_Rect& at) {
    // Pixel 0 has no red, green or blue under the accepted masks. put() sends ZPixmap images,
    // which ignore this foreground.
    XSetForeground(display_, gc_, 0);
    XFillRectangle(display_, window_, gc_, at.x, at.y, static_cast<unsigned>(at.w), static_cast<unsigned>(at.h));
}

void X11Drawing::flush() { XFlush(display_); }

}  // namespace vexel::platform
