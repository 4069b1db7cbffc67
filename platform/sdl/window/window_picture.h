#pragma once
// The game's 640 x 480 picture in the window: scaled by the largest whole number that
// fits, or with sharp scaling filling the window at 4:3 (shrunk to fit when the window is
// smaller than the picture), centred on black, and sent to the display only where it
// changed, so a frame costs the pixels that changed rather than the size of the window.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/sdl/settings/window_settings.h"
#include "platform/sdl/window/window_note.h"
#include "platform/sdl/window/x11_drawing.h"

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

// Along one axis of the `shown` window pixels of the picture's area: for each, the first
// picture pixel it shows and that pixel's share of it in 256ths (the rest goes to the
// next one). Whole-number scaling and shrinking take one pixel whole (256); sharp
// scaling takes each picture pixel a window pixel covers in proportion.
struct Coverage {
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> share;
};
Coverage coverageOf(int pictureLength, int shown);
Coverage nearestOf(int pictureLength, int shown);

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
    // On X11 (`x11` usable) the pixels go through the connection, a band at a time, and
    // the program keeps no copy of the window; elsewhere into SDL's window surface.
    WindowPicture(SDL_Window* window, X11Drawing* x11);
    // After a resize, an exposure or a switch of screens everything is sent again.
    void invalidate() { stale_ = true; }
    void setScaling(Scaling scaling) {
        scaling_ = scaling;
        stale_ = true;
    }
    // A note over the picture from the next frame on, until it is taken away (nullopt):
    // then the window's pixels under it are drawn from the picture again.
    void setNote(std::optional<WindowNote> note);
    // Shows the picture (0xAARRGGBB, 640 x 480) where `changed` says it changed, or whole.
    // True when the display was waited for meanwhile (what it said since is queued).
    bool show(std::span<const std::uint32_t> picture, const Framebuffer::Changes& changed);

private:
    // The most pixels drawn at a time for the X11 connection: a band of rows.
    static constexpr long bandPixels = 256 * 1024;
    // Up to this many pixels a frame go without the display being waited for.
    static constexpr long quietPixels = 64 * 1024;

    bool prepare();
    void rectanglesToSend(const Framebuffer::Changes& changed, bool whole);
    void draw(std::span<const std::uint32_t> picture, const SDL_Rect& at, std::uint32_t* pixels, int pitch) const;
    bool sendByX11(std::span<const std::uint32_t> picture, bool whole);
    bool sendBySurface(std::span<const std::uint32_t> picture, bool whole);
    void showConverted(std::span<const std::uint32_t> picture);
    void uncoverNote(bool whole);
    bool noteToDraw(bool whole);
    void blitNote();

    SDL_Window* window_;
    X11Drawing* x11_;
    SDL_Surface* surface_ = nullptr;  // belongs to the window; only without X11
    int width_ = 0, height_ = 0;      // the window's, in pixels
    Placement placement_{};
    Scaling scaling_ = Scaling::whole;
    Coverage columns_, rows_;      // which picture pixels each window column and row shows
    bool stale_ = true;
    bool direct_ = true;           // the surface holds 0x..RRGGBB pixels
    std::vector<SDL_Rect> parts_;  // of the picture
    std::vector<SDL_Rect> sent_;   // of the window
    std::vector<std::uint32_t> band_;
    std::optional<WindowNote> note_;
    NoteLayout noteLayout_;
    bool noteDrawn_ = false;           // the window shows the note as it is laid out
    std::optional<SDL_Rect> uncover_;  // where a note was that is to be drawn over
    std::vector<std::uint32_t> notePixels_;
};

}  // namespace vexel::platform
