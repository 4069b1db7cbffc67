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

bool WindowPicture::show(std::span<const std::uint32_t> picture, const Framebuffer::Changes& changed) {
    const bool whole = stale_;
    if (!prepare()) return false;
    if (!direct_) {
        showConverted(picture);
        return true;
    }
    sent_.clear();
    if (whole || (placement_.scale == 0 && !placement_.sharp)) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        if (placement_.sharp)
            sharpRectangle(picture, {0, 0, screenWidth, screenHeight});
        else if (placement_.scale == 0)
            shrinkWhole(picture);
        else
            scaleRectangle(picture, {0, 0, screenWidth, screenHeight});
        sent_.push_back({0, 0, surface_->w, surface_->h});
    } else {
        changedRectangles(changed, parts_);
        for (const SDL_Rect& part : parts_) {
            if (placement_.sharp) {
                sent_.push_back(sharpRectangle(picture, part));
                continue;
            }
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
    placement_ = placePicture(surface_->w, surface_->h, scaling_);
    if (placement_.sharp) {
        columns_ = coverageOf(screenWidth, placement_.area.w);
        rows_ = coverageOf(screenHeight, placement_.area.h);
    }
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

namespace {

// `a` and `b` mixed, `share` 256ths of `a`; pixels 0xAARRGGBB, the result opaque.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t share) {
    const std::uint32_t rest = 256 - share;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * share + (b & 0xFF00FFu) * rest) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((a & 0x00FF00u) * share + (b & 0x00FF00u) * rest) >> 8) & 0x00FF00u;
    return 0xFF000000u | redBlue | green;
}

// The window pixels of one axis that take anything from picture pixels first..last.
std::pair<int, int> shownSpan(const Coverage& coverage, int first, int last) {
    const auto begin = std::lower_bound(coverage.first.begin(), coverage.first.end(), first == 0 ? 0 : first - 1);
    const auto end = std::upper_bound(coverage.first.begin(), coverage.first.end(), last);
    return {static_cast<int>(begin - coverage.first.begin()), static_cast<int>(end - coverage.first.begin())};
}

}  // namespace

// Sharp scaling of the window pixels that show anything of `part`; gives their rectangle.
SDL_Rect WindowPicture::sharpRectangle(std::span<const std::uint32_t> picture, const SDL_Rect& part) {
    const auto [x0, x1] = shownSpan(columns_, part.x, part.x + part.w - 1);
    const auto [y0, y1] = shownSpan(rows_, part.y, part.y + part.h - 1);
    const SDL_Rect& area = placement_.area;
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    for (int y = y0; y < y1; ++y) {
        const int top = rows_.first[y], bottom = std::min(top + 1, screenHeight - 1);
        const std::uint32_t* above = picture.data() + top * screenWidth;
        const std::uint32_t* below = picture.data() + bottom * screenWidth;
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + (area.y + y) * surface_->pitch) + area.x;
        for (int x = x0; x < x1; ++x) {
            const int left = columns_.first[x], right = std::min(left + 1, screenWidth - 1);
            const std::uint32_t share = columns_.share[x];
            row[x] = mix(mix(above[left], above[right], share), mix(below[left], below[right], share), rows_.share[y]);
        }
    }
    return {area.x + x0, area.y + y0, x1 - x0, y1 - y0};
}

}  // namespace vexel::platform
