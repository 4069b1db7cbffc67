#pragma once
// The painter: the graphics state (viewport, colours, fill and text style, write mode)
// and every drawing primitive. Coordinates given to it are relative to the viewport's
// corner. Everything is clipped to `clip()`, the viewport while clipping is on: lines,
// rectangles and text pixel by pixel in `plot`; `putPixel`, `bar`, `floodFill` and
// `outText` test against it themselves before they draw.

#include <cstdint>
#include <string_view>

#include "platform/graphics/framebuffer.h"

namespace vexel::platform {

enum class WriteMode : std::uint8_t { copy, exclusiveOr };

class Painter {
public:
    explicit constexpr Painter(Framebuffer& target) : fb_(target) {}

    void reset();  // the state a freshly opened graphics screen has

    void setViewport(const Rect& area, bool clip);
    const Rect& viewport() const { return viewport_; }
    void clearViewport();

    void setColour(std::uint8_t colour) { colour_ = colour & 15; }
    std::uint8_t colour() const { return colour_; }
    void setWriteMode(WriteMode mode) { writeMode_ = mode; }
    bool setFillStyle(int pattern, std::uint8_t colour);
    void setTextSize(int size) { textSize_ = size < 1 ? 1 : (size > 10 ? 10 : size); }
    int textSize() const { return textSize_; }
    void setTextJustify(int horizontal, int vertical);

    void putPixel(int x, int y, std::uint8_t colour);
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    void bar(int x1, int y1, int x2, int y2);
    void floodFill(int x, int y, std::uint8_t border);
    void outText(int x, int y, std::string_view text);
    int textWidth(std::string_view text) const { return static_cast<int>(text.size()) * 8 * textSize_; }
    int textHeight() const { return 8 * textSize_; }

private:
    Rect clip() const { return clipping_ ? viewport_ : screenRect; }
    // Draws one pixel at absolute coordinates in the drawing colour and write mode.
    void plot(int x, int y);
    void fillSpan(int x1, int x2, int y);  // absolute, already clipped
    std::uint8_t patternColour(int x, int y) const;

    Framebuffer& fb_;
    Rect viewport_ = screenRect;
    bool clipping_ = true;
    std::uint8_t colour_ = 15;
    WriteMode writeMode_ = WriteMode::copy;
    int fillPattern_ = 1;
    std::uint8_t fillColour_ = 15;
    int textSize_ = 1;
    int justifyHorizontal_ = 0;  // 0 left, 1 centre, 2 right
    int justifyVertical_ = 2;    // 0 bottom, 1 centre, 2 top
};

extern Painter painter;

}  // namespace vexel::platform
