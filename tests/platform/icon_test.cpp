#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/picture/icon.h"

namespace vexel::testing {
namespace {

constexpr std::uint32_t alphaOf(std::uint32_t pixel) { return pixel >> 24; }
constexpr bool isRed(std::uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFF0000; }

// A launcher cuts a maskable icon to a shape of its own and keeps at least the circle of
// 0.4 of the size around the middle: nothing of the V may lie outside it, and no pixel
// may be clear, or the cut shape shows a hole.
TEST(Icon, TheMaskableIconFillsItsSquareAndKeepsTheVInsideTheSafeCircle) {
    for (const int size : {48, 192, 512}) {
        const auto pixels = platform::drawMaskableIcon(size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size);
        int v = 0, red = 0, clear = 0, outside = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint32_t pixel = pixels[y * size + x];
                clear += alphaOf(pixel) != 0xFF;
                if (pixel == 0xFF101028) continue;  // the square
                ++v;
                red += isRed(pixel);
                outside += std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) > 0.4 * size;
            }
        EXPECT_EQ(clear, 0) << size;
        EXPECT_EQ(outside, 0) << size;
        EXPECT_GT(v, size * size / 20) << size;  // the V is there, not a speck
        EXPECT_GT(red, v / 4) << size;
    }
}

// The window's and the desktop's icon is a rounded square: its corners are clear, the
// middles of its edges are the square.
TEST(Icon, TheIconIsARoundedSquare) {
    constexpr int size = 192;
    const auto pixels = platform::drawIcon(size);
    for (const int at : {0, size - 1, size * (size - 1), size * size - 1}) EXPECT_EQ(alphaOf(pixels[at]), 0u);
    for (const int at : {size / 2, size * (size / 2), size * (size / 2) + size - 1, size * (size - 1) + size / 2})
        EXPECT_EQ(pixels[at], 0xFF101028u);
}

}  // namespace
}  // namespace vexel::testing
