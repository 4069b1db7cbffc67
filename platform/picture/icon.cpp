#include "platform/picture/icon.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vexel::platform {

namespace {

constexpr std::string_view letterV[7] = {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."};

// The dark square, rounded or not, and the V whose blocks are `block` pixels wide.
std::vector<std::uint32_t> drawV(int size, double radius, double block) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
    auto inside = [&](int x, int y) {
        const double cx = std::clamp(x + 0.5, radius, size - radius), cy = std::clamp(y + 0.5, radius, size - radius);
        return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (inside(x, y)) pixels[y * size + x] = 0xFF101028;
    const double left = (size - 5 * block) / 2, top = (size - 7 * block) / 2;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column) {
            if (letterV[row][column] != '#') continue;
            const int x1 = static_cast<int>(left + column * block), y1 = static_cast<int>(top + row * block);
            const int x2 = static_cast<int>(left + (column + 1) * block) - 1, y2 = static_cast<int>(top + (row + 1) * block) - 1;
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x) {
                    const bool edge = size >= 32 && (x == x2 || y == y2);
                    const bool light = size >= 32 && (y == y1 || x == x1);
                    pixels[y * size + x] = edge ? 0xFF000000 : light ? 0xFFFF8080 : 0xFFFF0000;
                }
        }
    return pixels;
}

}  // namespace

std::vector<std::uint32_t> drawIcon(int size) { return drawV(size, size / 6.0, size * 0.8 / 7.0); }

// The V's corners are 4.3 blocks from its middle (half the diagonal of 5 x 7 blocks), so
// blocks of 0.09 of the size keep them within 0.39 of it.
std::vector<std::uint32_t> drawMaskableIcon(int size) { return drawV(size, 0, size * 0.09); }

}  // namespace vexel::platform
