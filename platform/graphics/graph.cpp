/*
 * Turns the classic graphics calls into calls on the one painter and the one framebuffer,
 * narrowing int colours to bytes on the way. Shapes and text go through the painter, which holds
 * the viewport, colours and styles; palette changes and direct plane writes go straight to the
 * framebuffer. InitGraph puts this state back to its defaults, so settings made before it are
 * lost.
 */
#include "platform/graphics/graph.h"

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/painter.h"

namespace vexel {

using platform::framebuffer;
using platform::painter;

namespace {
constinit std::uint8_t mapMask = 15;
}  // namespace

void InitGraph(int& driver, int& mode, std::string_view) {
    driver = vgaDriver;
    mode = vgaHiMode;
    platform::graphicsShown = true;
    mapMask = 15;
    painter.reset();
    // The palette outlives CloseGraph, so entries changed in an earlier session are put back here.
    for (int entry = 0; entry < platform::paletteSize; ++entry)
        framebuffer.setPaletteValue(entry, platform::standardPalette[entry]);
    framebuffer.fill(0);
}

void CloseGraph() {
    platform::graphicsShown = false;
    // No pixel changes here; the raised generation is what tells a backend to show the screen
    // again.
    framebuffer.touch();
}

bool graphicsOpen() { return platform::graphicsShown; }

// There is one page; it is always the one shown and drawn on.
void SetVisualPage(int) {}
void SetActivePage(int) {}

// The background is palette entry 0; choosing a background colour shows that standard
// colour through entry 0, as the classic library does.
void SetBkColor(int colour) {
    if (colour < 0 || colour > 15) return;
    // Pixels of index 0 change their look without being redrawn: colour 6 puts the value 20 into
    // entry 0.
    framebuffer.setPaletteValue(0, platform::standardPalette[colour]);
}

void SetPalette(int entry, int value) { framebuffer.setPaletteValue(entry, static_cast<std::uint8_t>(value)); }
void SetColor(int colour) { painter.setColour(static_cast<std::uint8_t>(colour)); }
int GetColor() { return painter.colour(); }
int GetMaxX() { return platform::screenWidth - 1; }
int GetMaxY() { return platform::screenHeight - 1; }
int GetMaxColor() { return 15; }

void SetWriteMode(int mode) {
    // Any mode other than xorPut means plain copying.
    painter.setWriteMode(mode == xorPut ? platform::WriteMode::exclusiveOr : platform::WriteMode::copy);
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) { painter.setViewport({x1, y1, x2, y2}, clip); }
void ClearViewPort() { painter.clearViewport(); }

void ClearDevice() {
    painter.setViewport(platform::screenRect, true);
    framebuffer.fill(0);
}

void PutPixel(int x, int y, int colour) { painter.putPixel(x, y, static_cast<std::uint8_t>(colour)); }
void Line(int x1, int y1, int x2, int y2) { painter.line(x1, y1, x2, y2); }
void Rectangle(int x1, int y1, int x2, int y2) { painter.rectangle(x1, y1, x2, y2); }
void SetFillStyle(int pattern, int colour) { painter.setFillStyle(pattern, static_cast<std::uint8_t>(colour)); }
void Bar(int x1, int y1, int x2, int y2) { painter.bar(x1, y1, x2, y2); }
void FloodFill(int x, int y, int border) { painter.floodFill(x, y, static_cast<std::uint8_t>(border)); }

// Only the 8 x 8 bitmap font in horizontal direction exists; its size is what varies.
void SetTextStyle(int, int, int size) { painter.setTextSize(size); }
void SetTextJustify(int horizontal, int vertical) { painter.setTextJustify(horizontal, vertical); }
void OutTextXY(int x, int y, std::string_view text) { painter.outText(x, y, text); }
int TextWidth(std::string_view text) { return painter.textWidth(text); }

void SetMapMask(std::uint8_t planes) { mapMask = planes & 15; }

void WriteVideoByte(std::uint16_t offset, std::uint8_t value) {
    constexpr int bytesPerRow = platform::screenWidth / 8;
    // A row is 80 bytes, so offsets below 38400 are on the screen; the rest of the 16-bit range is
    // ignored.
    if (offset >= bytesPerRow * platform::screenHeight) return;
    // Offset 165 is row 2, byte 5, so its eight pixels start at column 40.
    const int y = offset / bytesPerRow, left = (offset % bytesPerRow) * 8;
    for (int bit = 0; bit < 8; ++bit) {
        const bool set = (value >> (7 - bit)) & 1;
        std::uint8_t pixel = framebuffer.pixel(left + bit, y);
        // Planes outside the mask keep their bit. With mask 4, a pixel of colour 3 becomes 7 for a
        // set bit and stays 3 for a clear one.
        for (int plane = 0; plane < 4; ++plane)
            if (mapMask & (1 << plane)) pixel = set ? pixel | (1 << plane) : pixel & ~(1 << plane);
        framebuffer.setPixel(left + bit, y, pixel);
    }
    framebuffer.touch();
}

}  // namespace vexel
