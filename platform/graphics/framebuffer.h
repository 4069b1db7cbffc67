#pragma once
// The 640 x 480 screen of 16 colour indices, with its palette of 6-bit colour values.

#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics/rect.h"

namespace vexel::platform {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr int paletteSize = 16;

inline constexpr Rect screenRect{0, 0, screenWidth - 1, screenHeight - 1};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

// A 6-bit colour value: bits 0-2 blue, green, red at two thirds, bits 3-5 the same at one third.
constexpr Rgb egaToRgb(std::uint8_t value) {
    auto channel = [value](int strong, int weak) {
        return static_cast<std::uint8_t>(((value >> strong) & 1) * 0xAA + ((value >> weak) & 1) * 0x55);
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

inline constexpr std::array<std::uint8_t, paletteSize> standardPalette{
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

class Framebuffer {
public:
    std::uint8_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void setPixel(int x, int y, std::uint8_t colour) {
        pixels_[index(x, y)] = colour & 15;
        RowSpan& span = changed_[y];
        if (x < span.left) span.left = x;
        if (x > span.right) span.right = x;
    }
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    void fill(std::uint8_t colour);

    std::uint8_t paletteValue(int entry) const { return palette_[entry & 15]; }
    void setPaletteValue(int entry, std::uint8_t value);
    Rgb colourOf(std::uint8_t index) const { return egaToRgb(palette_[index & 15]); }

    // Counts changes, so that a backend shows the screen only when it changed.
    std::uint64_t generation() const { return generation_; }
    void touch() { ++generation_; }

    // The columns changed in one row since the last call of takeChanges; empty when
    // left > right. A backend converts and sends only these, so a frame costs what
    // changed; after a palette change or a fill every pixel counts as changed.
    struct RowSpan {
        int left = screenWidth, right = -1;
        constexpr bool empty() const { return left > right; }
    };
    using Changes = std::array<RowSpan, screenHeight>;
    void takeChanges(Changes& rows);
    void markAllChanged() { changed_.fill({0, screenWidth - 1}); }

private:
    static constexpr int index(int x, int y) { return y * screenWidth + x; }

    std::array<std::uint8_t, screenWidth * screenHeight> pixels_{};
    std::array<std::uint8_t, paletteSize> palette_ = standardPalette;
    std::uint64_t generation_ = 0;
    Changes changed_ = allChanged();
    static constexpr Changes allChanged() {
        Changes all{};
        all.fill({0, screenWidth - 1});
        return all;
    }
};

// The one screen of the program.
extern Framebuffer framebuffer;
// True while graphics are open: the screen shows the graphics page, not the text screen.
inline constinit bool graphicsShown = false;

}  // namespace vexel::platform
