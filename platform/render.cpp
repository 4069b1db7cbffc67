/*
 * Turns the screen into true-colour pixels in a caller's buffer. renderScreen asks graphicsOpen()
 * whether to take the graphics page, copied through the palette as one run of rows, or the text
 * screen, drawn cell by cell. A buffer smaller than the picture is left as it was.
 */
#include "platform/render.h"

#include <array>

#include "platform/font8x8.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/text_screen.h"

namespace vexel::platform {

namespace {

constexpr std::uint32_t argb(Rgb colour) {
    return 0xFF000000u | (colour.r << 16) | (colour.g << 8) | colour.b;
}

// Each text row is 480 / 25 = 19.2 pixels high; the glyph, doubled in height, stands
// in the upper 16 pixels of the row with a one-pixel margin above.
constexpr int rowTop(int row) { return row * pictureHeight / textRows; }

// Column and row count from 0 here but from 1 in the text screen. The attribute's low four bits
// choose the ink and the next three the paper, so 0x4E is ink 14 on paper 4.
void renderCell(std::span<std::uint32_t> out, int column, int row, bool cursor) {
    const TextCell& cell = textScreen.cell(column + 1, row + 1);
    const std::uint32_t ink = argb(egaToRgb(standardPalette[cell.attribute & 15]));
    const std::uint32_t paper = argb(egaToRgb(standardPalette[(cell.attribute >> 4) & 7]));
    const Glyph& glyph = glyphOf(cell.character);
    for (int y = rowTop(row); y < rowTop(row + 1); ++y) {
        const int line = y - rowTop(row) - 1;
        const std::uint8_t bits = line >= 0 && line < 16 ? glyph[line / 2] : 0;
        const bool underline = cursor && (line == 14 || line == 15);
        for (int x = 0; x < 8; ++x)
            out[y * pictureWidth + column * 8 + x] = (underline || (bits >> (7 - x)) & 1) ? ink : paper;
    }
}

}  // namespace

// Draws rows top to bottom, both included, each into its own place in out: -3 to 10 draws 0 to 10.
void renderGraphicsRows(std::span<std::uint32_t> out, int top, int bottom) {
    if (top > bottom || out.size() < static_cast<std::size_t>(pictureWidth * pictureHeight)) return;
    std::array<std::uint32_t, paletteSize> colours{};
    // The palette is converted once a call, so each pixel costs only a lookup.
    for (int i = 0; i < paletteSize; ++i) colours[i] = argb(framebuffer.colourOf(static_cast<std::uint8_t>(i)));
    const auto pixels = framebuffer.pixels();
    const std::size_t first = static_cast<std::size_t>(top < 0 ? 0 : top) * pictureWidth;
    const std::size_t last = static_cast<std::size_t>(bottom >= pictureHeight ? pictureHeight - 1 : bottom) * pictureWidth;
    // last is where the bottom row starts, so adding a width takes in that whole row.
    for (std::size_t i = first; i < last + pictureWidth; ++i) out[i] = colours[pixels[i]];
}

void renderGraphics(std::span<std::uint32_t> out) { renderGraphicsRows(out, 0, pictureHeight - 1); }

void renderText(std::span<std::uint32_t> out, bool showCursor) {
    if (out.size() < static_cast<std::size_t>(pictureWidth * pictureHeight)) return;
    for (int row = 0; row < textRows; ++row)
        for (int column = 0; column < textColumns; ++column) {
            const bool cursor = showCursor && column + 1 == textScreen.cursorColumn() && row + 1 == textScreen.cursorRow();
            renderCell(out, column, row, cursor);
        }
}

void renderScreen(std::span<std::uint32_t> out) {
    if (graphicsOpen())
        renderGraphics(out);
    else
        renderText(out, true);
}

}  // namespace vexel::platform
