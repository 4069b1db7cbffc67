/*
 * Fills the screen and sets palette entries, keeping colours to 4 bits and palette values to 6,
 * and hands out the range of changed rows.
 */
#include "platform/framebuffer.h"

#include <algorithm>

namespace vexel::platform {

constinit Framebuffer framebuffer;

void Framebuffer::fill(std::uint8_t colour) {
    std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(colour & 15));
    markAllChanged();
    touch();
}

void Framebuffer::setPaletteValue(int entry, std::uint8_t value) {
    if (entry < 0 || entry >= paletteSize) return;
    palette_[entry] = value & 63;
    markAllChanged();
    touch();
}

Framebuffer::Rows Framebuffer::takeChangedRows() {
    const Rows rows{dirtyTop_, dirtyBottom_};
    // With top past bottom the range is empty.
    dirtyTop_ = screenHeight;
    dirtyBottom_ = -1;
    return rows;
}

}  // namespace vexel::platform
