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

Placement placePicture(int windowWidth, int windowHeight) {
    const int scale = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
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

bool WindowPicture::show(std::span<const std::uint32_t> picture, const Framebuffer::Changes& changed) {
    const bool whole = stale_;
    if (!prepare()) return false;
    if (!direct_) {
        showConverted(picture);
        return true;
    }
    sent_.clear();
    if (whole || placement_.scale == 0) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        if (placement_.scale == 0)
            shrinkWhole(picture);
        else
            scaleRectangle(picture, {0, 0, screenWidth, screenHeight});
        sent_.push_back({0, 0, surface_->w, surface_->h});
    } else {
        changedRectangles(changed, parts_);
        for (const SDL_Rect& part : parts_) {
            scaleRectangle(picture, part);
            sent_.push_back(onWindow(part));
        }
    }
    if (sent_.empty() || sendSmall()) return false;
    SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
    return true;
}

bool WindowPicture::sendSmall() const {
    if (small_ == nullptr) return false;
    long pixels = 0;
    for (const SDL_Rect& r : sent_) pixels += static_cast<long>(r.w) * r.h;
    return pixels <= X11SmallUpdates::maximumPixels && small_->send(*surface_, sent_);
}

// The window's surface is made anew by SDL after every resize.
bool WindowPicture::prepare() {
    if (!stale_ && surface_ != nullptr) return true;
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
    placement_ = placePicture(surface_->w, surface_->h);
    direct_ = surface_->format->format == SDL_PIXELFORMAT_RGB888 || surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    stale_ = false;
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
    SDL_UpdateWindowSurface(window_);
}

SDL_Rect WindowPicture::onWindow(const SDL_Rect& part) const {
    const int s = placement_.scale;
    return {placement_.area.x + part.x * s, placement_.area.y + part.y * s, part.w * s, part.h * s};
}

// Nearest neighbour by a whole number: each picture pixel becomes a square of s x s.
// The pixels are 0xAARRGGBB; SDL's 32-bit window surfaces keep red, green and blue in
// those same places, so they are written as they are.
void WindowPicture::scaleRectangle(std::span<const std::uint32_t> picture, const SDL_Rect& part) {
    const int s = placement_.scale;
    const SDL_Rect target = onWindow(part);
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    for (int y = part.y; y < part.y + part.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + (target.y + (y - part.y) * s) * surface_->pitch) + target.x;
        const std::uint32_t* source = picture.data() + y * screenWidth + part.x;
        for (int x = 0; x < part.w; ++x) std::fill_n(row + x * s, s, source[x]);
        for (int copy = 1; copy < s; ++copy)
            std::copy_n(row, part.w * s, reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(row) + copy * surface_->pitch));
    }
}

// A window smaller than the picture shows it shrunk, each window pixel taking the nearest
// picture pixel.
void WindowPicture::shrinkWhole(std::span<const std::uint32_t> picture) {
    const SDL_Rect& area = placement_.area;
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    for (int y = 0; y < area.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + (area.y + y) * surface_->pitch) + area.x;
        const std::uint32_t* source = picture.data() + (y * screenHeight / area.h) * screenWidth;
        for (int x = 0; x < area.w; ++x) row[x] = source[x * screenWidth / area.w];
    }
}

}  // namespace vexel::platform
