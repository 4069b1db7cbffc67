/*
 * Whole-screen changes, and the hand-over of changed columns.
 */
#include "platform/graphics/framebuffer.h"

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

void Framebuffer::takeChanges(Changes& rows) {
    rows = changed_;
    // An empty span has left 640 and right -1, so the first pixel set becomes both ends.
    changed_.fill({});
}

}  // namespace vexel::platform
