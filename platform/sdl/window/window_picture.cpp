#include "platform/sdl/window/window_picture.h"

#include <algorithm>

#include "platform/picture/render.h"

namespace vexel::platform {

namespace {

// Rows whose changed columns lie further apart than this go into rectangles of their own.
constexpr int joinGap = 16;
// More rectangles than this are sent as the one rectangle around them all.
constexpr std::size_t maximumRectangles = 48;

SDL_Rect around(const std::vector<SDL_Rect>& rects) {
    int x1 = screenWidth, y1 = screenHeight, x2 = 0, y2 = 0;
    for (const SDL_Rect& r : rects) {
        x1 = std::min(x1, r.x), y1 = std::min(y1, r.y);
        x2 = std::max(x2, r.x + r.w), y2 = std::max(y2, r.y + r.h);
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace

Placement placePicture(int windowWidth, int windowHeight, Scaling scaling) {
    const int scale = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
    if (scaling == Scaling::sharp && scale >= 1) {
        const int width = std::min(windowWidth, windowHeight * screenWidth / screenHeight);
        const int height = width * screenHeight / screenWidth;
        const bool whole = width == screenWidth * scale;
        return {whole ? scale : 0, {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height}, !whole};
    }
    if (scale >= 1)
        return {scale, {(windowWidth - screenWidth * scale) / 2, (windowHeight - screenHeight * scale) / 2,
                        screenWidth * scale, screenHeight * scale}};
    const int width = std::max(1, std::min(windowWidth, windowHeight * screenWidth / screenHeight));
    const int height = std::max(1, width * screenHeight / screenWidth);
    return {0, {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height}};
}

void changedRectangles(const Framebuffer::Changes& changed, std::vector<SDL_Rect>& rects) {
    rects.clear();
    int left = 0, right = -1, top = 0;
    auto close = [&](int bottom) {
        if (right >= left) rects.push_back({left, top, right - left + 1, bottom - top + 1});
        right = -1;
    };
    for (int y = 0; y < screenHeight; ++y) {
        const Framebuffer::RowSpan& span = changed[y];
        if (span.empty()) {
            close(y - 1);
            continue;
        }
        if (right >= left && (span.left > right + joinGap || span.right < left - joinGap)) close(y - 1);
        if (right < left) {
            left = span.left, right = span.right, top = y;
        } else {
            left = std::min(left, span.left), right = std::max(right, span.right);
        }
    }
    close(screenHeight - 1);
    if (rects.size() > maximumRectangles) rects = {around(rects)};
}

Coverage coverageOf(int pictureLength, int shown) {
    Coverage coverage;
    coverage.first.resize(static_cast<std::size_t>(shown));
    coverage.share.resize(static_cast<std::size_t>(shown));
    // In units of 1 / shown of a picture pixel, window pixel i spans
    // [i * pictureLength, (i + 1) * pictureLength).
    for (int i = 0; i < shown; ++i) {
        const long start = static_cast<long>(i) * pictureLength, end = start + pictureLength;
        const long first = start / shown;
        const long inFirst = std::min(end, (first + 1) * shown) - start;
        coverage.first[i] = static_cast<std::uint16_t>(first);
        coverage.share[i] = static_cast<std::uint16_t>((inFirst * 256 + pictureLength / 2) / pictureLength);
    }
    return coverage;
}

Coverage nearestOf(int pictureLength, int shown) {
    Coverage coverage;
    coverage.first.resize(static_cast<std::size_t>(shown));
    coverage.share.assign(static_cast<std::size_t>(shown), 256);
    for (int i = 0; i < shown; ++i) coverage.first[i] = static_cast<std::uint16_t>(static_cast<long>(i) * pictureLength / shown);
    return coverage;
}

namespace {

// `a` and `b` mixed, `share` 256ths of `a`; pixels 0xAARRGGBB, the result opaque.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t share) {
    if (share == 256) return a | 0xFF000000u;
    const std::uint32_t rest = 256 - share;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * share + (b & 0xFF00FFu) * rest) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((a & 0x00FF00u) * share + (b & 0x00FF00u) * rest) >> 8) & 0x00FF00u;
    return 0xFF000000u | redBlue | green;
}

// The window pixels of one axis that show anything of picture pixels first..last: those
// whose first pixel lies in that span, and those before that take a share of `first`.
std::pair<int, int> shownSpan(const Coverage& coverage, int first, int last) {
    const auto& firsts = coverage.first;
    auto begin = std::lower_bound(firsts.begin(), firsts.end(), first == 0 ? 0 : first - 1);
    while (begin != firsts.end() && *begin < first && coverage.share[begin - firsts.begin()] == 256) ++begin;
    const auto end = std::upper_bound(firsts.begin(), firsts.end(), last);
    return {static_cast<int>(begin - firsts.begin()), static_cast<int>(end - firsts.begin())};
}

// The window's rectangles around `inner`, within the window.
void bordersAround(const SDL_Rect& inner, int width, int height, std::vector<SDL_Rect>& out) {
    out = {{0, 0, width, inner.y},
           {0, inner.y + inner.h, width, height - inner.y - inner.h},
           {0, inner.y, inner.x, inner.h},
           {inner.x + inner.w, inner.y, width - inner.x - inner.w, inner.h}};
    std::erase_if(out, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
}

}  // namespace

WindowPicture::WindowPicture(SDL_Window* window, X11Drawing* x11)
    : window_(window), x11_(x11 != nullptr && x11->usable() ? x11 : nullptr) {}

// The window's size and the picture's place in it, anew after every change; without X11
// the window's surface, which SDL makes anew after every resize.
bool WindowPicture::prepare() {
    if (!stale_) return true;
    if (x11_ == nullptr) {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) return false;
        width_ = surface_->w, height_ = surface_->h;
        direct_ = surface_->format->format == SDL_PIXELFORMAT_RGB888 || surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    } else {
        SDL_GetWindowSizeInPixels(window_, &width_, &height_);
    }
    if (width_ <= 0 || height_ <= 0) return false;
    placement_ = placePicture(width_, height_, scaling_);
    const SDL_Rect& area = placement_.area;
    columns_ = placement_.sharp ? coverageOf(screenWidth, area.w) : nearestOf(screenWidth, area.w);
    rows_ = placement_.sharp ? coverageOf(screenHeight, area.h) : nearestOf(screenHeight, area.h);
    stale_ = false;
    return true;
}

// The window's rectangles that show the changed parts of the picture, or the whole area.
void WindowPicture::rectanglesToSend(const Framebuffer::Changes& changed, bool whole) {
    const SDL_Rect& area = placement_.area;
    sent_.clear();
    if (whole) {
        sent_.push_back(area);
        return;
    }
    changedRectangles(changed, parts_);
    for (const SDL_Rect& part : parts_) {
        const auto [x0, x1] = shownSpan(columns_, part.x, part.x + part.w - 1);
        const auto [y0, y1] = shownSpan(rows_, part.y, part.y + part.h - 1);
        if (x1 > x0 && y1 > y0) sent_.push_back({area.x + x0, area.y + y0, x1 - x0, y1 - y0});
    }
}

// The window's rectangle `at` (within the picture's area) into `pixels`, `pitch` pixels
// a row: each window pixel from the picture pixels it shows.
void WindowPicture::draw(std::span<const std::uint32_t> picture, const SDL_Rect& at, std::uint32_t* pixels, int pitch) const {
    const SDL_Rect& area = placement_.area;
    for (int y = 0; y < at.h; ++y) {
        const int row = at.y - area.y + y;
        std::uint32_t* out = pixels + static_cast<long>(y) * pitch;
        if (y > 0 && rows_.share[row] == 256 && rows_.share[row - 1] == 256 && rows_.first[row] == rows_.first[row - 1]) {
            std::copy_n(out - pitch, at.w, out);  // the row above again, as whole-number scaling repeats rows
            continue;
        }
        const int top = rows_.first[row], bottom = std::min(top + 1, screenHeight - 1);
        const std::uint32_t* above = picture.data() + top * screenWidth;
        const std::uint32_t* below = picture.data() + bottom * screenWidth;
        if (!placement_.sharp) {  // each window pixel is one picture pixel
            const std::uint16_t* columns = columns_.first.data() + (at.x - area.x);
            for (int x = 0; x < at.w; ++x) out[x] = above[columns[x]];
            continue;
        }
        for (int x = 0; x < at.w; ++x) {
            const int column = at.x - area.x + x;
            const int left = columns_.first[column], right = std::min(left + 1, screenWidth - 1);
            const std::uint32_t share = columns_.share[column];
            out[x] = mix(mix(above[left], above[right], share), mix(below[left], below[right], share), rows_.share[row]);
        }
    }
}

bool WindowPicture::show(std::span<const std::uint32_t> picture, const Framebuffer::Changes& changed) {
    const bool whole = stale_;
    if (!prepare()) return false;
    rectanglesToSend(changed, whole);
    uncoverNote(whole);
    return x11_ != nullptr ? sendByX11(picture, whole) : sendBySurface(picture, whole);
}

void WindowPicture::setNote(std::optional<WindowNote> note) {
    if (noteDrawn_) {
        SDL_Rect under = noteLayout_.box;
        if (uncover_) SDL_UnionRect(&*uncover_, &under, &under);
        uncover_ = under;
    }
    note_ = std::move(note);
    noteDrawn_ = false;
}

// The picture goes again where a note was that has gone or changed.
void WindowPicture::uncoverNote(bool whole) {
    SDL_Rect under{};
    if (uncover_ && !whole && SDL_IntersectRect(&*uncover_, &placement_.area, &under)) sent_.push_back(under);
    uncover_.reset();
}

// The note is drawn (into notePixels_) when it is new, or when the picture was sent
// over any of it. Its place changes only with the picture's, which sends everything.
bool WindowPicture::noteToDraw(bool whole) {
    if (!note_) return false;
    const auto covered = [&] {
        return std::any_of(sent_.begin(), sent_.end(), [&](const SDL_Rect& r) { return SDL_HasIntersection(&r, &noteLayout_.box); });
    };
    if (!whole && noteDrawn_ && !covered()) return false;
    noteLayout_ = layOutNote(*note_, placement_.area);
    noteDrawn_ = !noteLayout_.text.empty();
    if (noteDrawn_) drawNote(noteLayout_, notePixels_);
    return noteDrawn_;
}

// A band of rows at a time, so the program holds no more than a band of the window.
bool WindowPicture::sendByX11(std::span<const std::uint32_t> picture, bool whole) {
    if (whole) {
        std::vector<SDL_Rect> borders;
        bordersAround(placement_.area, width_, height_, borders);
        for (const SDL_Rect& border : borders) x11_->fillBlack(border);
    }
    long pixels = 0;
    for (const SDL_Rect& r : sent_) {
        const int rowsABand = static_cast<int>(std::max<long>(1, bandPixels / r.w));
        for (int y = 0; y < r.h; y += rowsABand) {
            const SDL_Rect band{r.x, r.y + y, r.w, std::min(rowsABand, r.h - y)};
            band_.resize(static_cast<std::size_t>(band.w) * band.h);
            draw(picture, band, band_.data(), band.w);
            x11_->put(band_.data(), band.w, band);
        }
        pixels += static_cast<long>(r.w) * r.h;
    }
    const bool noted = noteToDraw(whole);
    if (noted) x11_->put(notePixels_.data(), noteLayout_.box.w, noteLayout_.box);
    if (sent_.empty() && !whole && !noted) return false;
    x11_->flush();
    // A large picture fills Xlib's buffer, which then reads what the display says.
    return whole || pixels > quietPixels;
}

bool WindowPicture::sendBySurface(std::span<const std::uint32_t> picture, bool whole) {
    if (!direct_) {
        showConverted(picture);
        return true;
    }
    if (whole) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        sent_ = {{0, 0, width_, height_}};
        const SDL_Rect& area = placement_.area;
        draw(picture, area, static_cast<std::uint32_t*>(surface_->pixels) + static_cast<long>(area.y) * (surface_->pitch / 4) + area.x,
             surface_->pitch / 4);
    } else {
        for (const SDL_Rect& r : sent_)
            draw(picture, r, static_cast<std::uint32_t*>(surface_->pixels) + static_cast<long>(r.y) * (surface_->pitch / 4) + r.x,
                 surface_->pitch / 4);
    }
    if (noteToDraw(whole)) {
        blitNote();
        if (!whole) sent_.push_back(noteLayout_.box);
    }
    if (sent_.empty()) return false;
    SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
    return true;
}

// A window surface of another pixel form (a 16-bit display, say) gets the whole picture
// through SDL's own conversion and scaling.
void WindowPicture::showConverted(std::span<const std::uint32_t> picture) {
    SdlSurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.data()), screenWidth,
                                                            screenHeight, 32, screenWidth * 4,
                                                            SDL_PIXELFORMAT_ARGB8888));
    if (!source) return;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    SDL_Rect area = placement_.area;
    SDL_BlitScaled(source.get(), nullptr, surface_, &area);
    if (noteToDraw(true)) blitNote();
    SDL_UpdateWindowSurface(window_);
}

// The note into the window's surface, converted to its pixels by SDL.
void WindowPicture::blitNote() {
    SDL_Rect box = noteLayout_.box;
    SdlSurfacePtr note(SDL_CreateRGBSurfaceWithFormatFrom(notePixels_.data(), box.w, box.h, 32, box.w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888));
    if (!note) return;
    SDL_SetSurfaceBlendMode(note.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(note.get(), nullptr, surface_, &box);
}

}  // namespace vexel::platform
