/*
 * Fills a caller's buffer with the screen as true-colour pixels. renderScreen picks the source by
 * graphicsShown: graphics go row by row through renderGraphicsSpan, which looks each pixel up in
 * the palette, and text goes cell by cell through renderCell. A buffer smaller than the screen is
 * left untouched.
 */
#include "platform/picture/render.h"

#include <array>

#include "platform/graphics/font8x8.h"
#include "platform/graphics/framebuffer.h"
#include "platform/crt/text_screen.h"

namespace vexel::platform {

namespace {

constexpr std::uint32_t argb(Rgb colour) {
    return 0xFF000000u | (colour.r << 16) | (colour.g << 8) | colour.b;
}

// Each text row is 480 / 25 = 19.2 pixels high; the glyph, doubled in height, stands
// in the upper 16 pixels of the row with a one-pixel margin above.
constexpr int rowTop(int row) { return row * screenHeight / textRows; }

// Takes column and row from 0, while the text screen counts from 1. Attribute 0x1F gives ink 15 on
// paper 1; bit 7 is ignored.
void renderCell(std::span<std::uint32_t> out, int column, int row, bool cursor) {
    const TextCell& cell = textScreen.cell(column + 1, row + 1);
    const std::uint32_t ink = argb(egaToRgb(standardPalette[cell.attribute & 15]));
    const std::uint32_t paper = argb(egaToRgb(standardPalette[(cell.attribute >> 4) & 7]));
    const Glyph& glyph = glyphOf(cell.character);
    // Rounding down makes rows 19 or 20 pixels high: row 0 covers 0 to 18, row 4 covers 76 to 95.
    // Ending at the next row's top leaves no gap.
    for (int y = rowTop(row); y < rowTop(row + 1); ++y) {
        const int line = y - rowTop(row) - 1;
        // Halving line draws each glyph row twice; lines outside 0 to 15 are paper.
        const std::uint8_t bits = line >= 0 && line < 16 ? glyph[line / 2] : 0;
        const bool underline = cursor && (line == 14 || line == 15);
        for (int x = 0; x < 8; ++x)
            out[y * screenWidth + column * 8 + x] = (underline || (bits >> (7 - x)) & 1) ? ink : paper;
    }
}

}  // namespace

// Both ends are inclusive and clamped to the screen; left beyond right draws nothing.
void renderGraphicsSpan(std::span<std::uint32_t> out, int row, int left, int right) {
    if (row < 0 || row >= screenHeight || out.size() < static_cast<std::size_t>(screenWidth * screenHeight)) return;
    left = left < 0 ? 0 : left;
    right = right >= screenWidth ? screenWidth - 1 : right;
    std::array<std::uint32_t, paletteSize> colours{};
    for (int i = 0; i < paletteSize; ++i) colours[i] = argb(framebuffer.colourOf(static_cast<std::uint8_t>(i)));
    const auto pixels = framebuffer.pixels();
    for (int x = left; x <= right; ++x) {
        const std::size_t i = static_cast<std::size_t>(row) * screenWidth + x;
        out[i] = colours[pixels[i]];
    }
}

void renderGraphics(std::span<std::uint32_t> out) {
    for (int y = 0; y < screenHeight; ++y) renderGraphicsSpan(out, y, 0, screenWidth - 1);
}

void renderText(std::span<std::uint32_t> out, bool showCursor) {
    if (out.size() < static_cast<std::size_t>(screenWidth * screenHeight)) return;
    for (int row = 0; row < textRows; ++row)
        for (int column = 0; column < textColumns; ++column) {
            const bool cursor = showCursor && column + 1 == textScreen.cursorColumn() && row + 1 == textScreen.cursorRow();
            renderCell(out, column, row, cursor);
        }
}

void renderScreen(std::span<std::uint32_t> out) {
    if (graphicsShown)
        renderGraphics(out);
    else
        renderText(out, true);
}

}  // namespace vexel::platform
