/*
 * Draws pixels, lines, boxes, fills and text into the framebuffer under one shared set of styles.
 * A primitive moves its coordinates by the viewport's corner, keeps to clip(), and calls touch()
 * once after its last pixel, so that a backend sees the shape as one change. setPixel records the
 * changed columns but does not raise the generation, so a new primitive must call touch() too. The
 * write mode counts only for lines and rectangles, which go through plot; putPixel and text copy,
 * and bars and flood fills paint the fill pattern.
 */
#include "platform/graphics/painter.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/graphics/fill_patterns.h"
#include "platform/graphics/font8x8.h"

namespace vexel::platform {

constinit Painter painter{framebuffer};

void Painter::reset() {
    viewport_ = screenRect;
    clipping_ = true;
    colour_ = 15;
    writeMode_ = WriteMode::copy;
    fillPattern_ = 1;
    fillColour_ = 15;
    textSize_ = 1;
    justifyHorizontal_ = 0;
    justifyVertical_ = 2;
}

void Painter::setViewport(const Rect& area, bool clip) {
    // Reversed corners give an empty area, and a part off the screen makes the intersection
    // differ. A refusal leaves the old viewport and clipping in force.
    const Rect inside = area.intersect(screenRect);
    if (inside.empty() || inside != area) return;  // an invalid viewport is refused
    viewport_ = area;
    clipping_ = clip;
}

void Painter::clearViewport() {
    for (int y = viewport_.y1; y <= viewport_.y2; ++y)
        for (int x = viewport_.x1; x <= viewport_.x2; ++x) fb_.setPixel(x, y, 0);
    fb_.touch();
}

bool Painter::setFillStyle(int pattern, std::uint8_t colour) {
    if (pattern < 0 || pattern >= fillPatternCount) return false;
    fillPattern_ = pattern;
    fillColour_ = colour & 15;
    return true;
}

void Painter::setTextJustify(int horizontal, int vertical) {
    if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) return;
    justifyHorizontal_ = horizontal;
    justifyVertical_ = vertical;
}

void Painter::plot(int x, int y) {
    if (!clip().contains(x, y)) return;
    // Drawing the same pixel twice restores it: 5 under colour 15 becomes 10, then 5 again.
    if (writeMode_ == WriteMode::exclusiveOr)
        fb_.setPixel(x, y, fb_.pixel(x, y) ^ colour_);
    else
        fb_.setPixel(x, y, colour_);
}

std::uint8_t Painter::patternColour(int x, int y) const {
    // A clear pattern bit paints colour 0 rather than leaving the pixel as it was.
    return patternBit(fillPatterns[fillPattern_], x, y) ? fillColour_ : 0;
}

void Painter::fillSpan(int x1, int x2, int y) {
    for (int x = x1; x <= x2; ++x) fb_.setPixel(x, y, patternColour(x, y));
}

void Painter::putPixel(int x, int y, std::uint8_t colour) {
    const int ax = viewport_.x1 + x, ay = viewport_.y1 + y;
    if (!clip().contains(ax, ay)) return;
    fb_.setPixel(ax, ay, colour);
    fb_.touch();
}

void Painter::line(int x1, int y1, int x2, int y2) {
    x1 += viewport_.x1; x2 += viewport_.x1;
    y1 += viewport_.y1; y2 += viewport_.y1;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // The error term decides after each pixel whether to step in x, in y or in both. From (0,0) to
    // (3,1) it starts at 3 - 1 = 2, and the pixels are (0,0), (1,0), (2,1) and (3,1).
    int error = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        // Taken once for both tests: the x step changes error, and the y test must still see the
        // value from before it.
        const int twice = 2 * error;
        if (twice >= dy) { error += dy; x1 += sx; }
        if (twice <= dx) { error += dx; y1 += sy; }
    }
    fb_.touch();
}

// Each outline pixel is drawn exactly once, so one rectangle in exclusive-or mode shows
// whole, and a second one removes it again.
void Painter::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int ox = viewport_.x1, oy = viewport_.y1;
    for (int x = x1; x <= x2; ++x) {
        plot(ox + x, oy + y1);
        if (y2 != y1) plot(ox + x, oy + y2);
    }
    // The corners belong to the horizontal edges, so the vertical edges start and end one pixel
    // further in.
    for (int y = y1 + 1; y < y2; ++y) {
        plot(ox + x1, oy + y);
        if (x2 != x1) plot(ox + x2, oy + y);
    }
    fb_.touch();
}

void Painter::bar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A bar wholly outside the clip rectangle gives an empty area, and the loops below then draw
    // nothing.
    const Rect area = Rect{viewport_.x1 + x1, viewport_.y1 + y1, viewport_.x1 + x2, viewport_.y1 + y2}.intersect(clip());
    for (int y = area.y1; y <= area.y2; ++y) fillSpan(area.x1, area.x2, y);
    fb_.touch();
}

// Scan-line flood fill over the 4-connected region of pixels that are not of the border
// colour, bounded by the clip rectangle. A mask of visited pixels keeps it finite whatever
// the fill pattern paints, and the work list lives on the heap, never on the call stack.
void Painter::floodFill(int x, int y, std::uint8_t border) {
    const Rect area = clip();
    const int sx = viewport_.x1 + x, sy = viewport_.y1 + y;
    border &= 15;
    if (!area.contains(sx, sy) || fb_.pixel(sx, sy) == border) return;

    std::vector<bool> visited(screenWidth * screenHeight);  // a bit a pixel: 38 KB, not a third of a megabyte
    auto open = [&](int px, int py) {
        return !visited[py * screenWidth + px] && fb_.pixel(px, py) != border;
    };
    std::vector<std::pair<int, int>> seeds{{sx, sy}};
    while (!seeds.empty()) {
        auto [px, py] = seeds.back();
        seeds.pop_back();
        // A seed may have been filled through another run since it was pushed.
        if (!open(px, py)) continue;
        int left = px, right = px;
        while (left > area.x1 && open(left - 1, py)) --left;
        while (right < area.x2 && open(right + 1, py)) ++right;
        // The whole run is marked before its neighbours are searched, so rows above and below
        // cannot lead back into it.
        for (int i = left; i <= right; ++i) visited[py * screenWidth + i] = true;
        fillSpan(left, right, py);
        for (int ny : {py - 1, py + 1}) {
            if (ny < area.y1 || ny > area.y2) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool isOpen = open(i, ny);
                // One seed a run is enough, as the run is widened to both sides when its seed is
                // taken. Open, open, border, open gives two seeds, at the first and the fourth
                // pixel.
                if (isOpen && !inRun) seeds.emplace_back(i, ny);
                inRun = isOpen;
            }
        }
    }
    fb_.touch();
}

// Only the glyph pixels are drawn, always in copy mode, each font bit as a square of
// textSize x textSize pixels.
void Painter::outText(int x, int y, std::string_view text) {
    const int width = textWidth(text), height = textHeight();
    int left = viewport_.x1 + x, top = viewport_.y1 + y;
    // Three characters at size 2 are 48 pixels wide, so centring moves the text 24 pixels left.
    if (justifyHorizontal_ == 1) left -= width / 2;
    if (justifyHorizontal_ == 2) left -= width;
    if (justifyVertical_ == 1) top -= height / 2;
    if (justifyVertical_ == 0) top -= height;
    const Rect area = clip();
    const int size = textSize_;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const Glyph& glyph = glyphOf(static_cast<std::uint8_t>(text[n]));
        const int glyphLeft = left + static_cast<int>(n) * 8 * size;
        for (int row = 0; row < 8 * size; ++row)
            for (int col = 0; col < 8 * size; ++col) {
                const int px = glyphLeft + col, py = top + row;
                // Dividing by size repeats each font bit: at size 3, screen rows 0 to 2 all read
                // glyph row 0, and columns 0 to 2 its bit 7.
                if ((glyph[row / size] >> (7 - col / size)) & 1 && area.contains(px, py))
                    fb_.setPixel(px, py, colour_);
            }
    }
    fb_.touch();
}

}  // namespace vexel::platform
