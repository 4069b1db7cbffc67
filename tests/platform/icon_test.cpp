#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/icon.h"
#include "platform/picture/png_file.h"
#include "platform/picture/windows_icon.h"
#include "tests/test_support.h"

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

unsigned little(const std::string& bytes, std::size_t at, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// vexel.exe's icon file: an icon directory of one entry a size (256 written as 0), each
// pointing at a PNG of exactly that size inside the file, which is the game's icon.
TEST(Icon, TheWindowsIconFileHoldsEachSizeAsThePictureItNames) {
    TemporaryDirectory directory;
    const std::vector<int> sizes{16, 48, 256};
    const std::string file = platform::windowsIconFile(sizes);
    ASSERT_GE(file.size(), 6 + 16 * sizes.size());
    EXPECT_EQ(little(file, 0, 2), 0u);
    EXPECT_EQ(little(file, 2, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(little(file, 4, 2), sizes.size());
    std::size_t end = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const unsigned side = sizes[i] == 256 ? 0 : static_cast<unsigned>(sizes[i]);
        EXPECT_EQ(little(file, entry, 1), side) << sizes[i];
        EXPECT_EQ(little(file, entry + 1, 1), side) << sizes[i];
        EXPECT_EQ(little(file, entry + 4, 2), 1u) << sizes[i];
        EXPECT_EQ(little(file, entry + 6, 2), 32u) << sizes[i];
        const unsigned length = little(file, entry + 8, 4), offset = little(file, entry + 12, 4);
        EXPECT_EQ(offset, end) << "the pictures follow each other: " << sizes[i];
        ASSERT_LE(offset + length, file.size()) << sizes[i];
        end = offset + length;
        writeFile("entry.png", file.substr(offset, length));
        const auto picture = platform::readPng("entry.png");
        ASSERT_TRUE(picture.has_value()) << sizes[i];
        EXPECT_EQ(picture->width, sizes[i]);
        EXPECT_EQ(picture->height, sizes[i]);
        const auto drawn = platform::drawIcon(sizes[i]);
        const std::size_t middle = static_cast<std::size_t>(sizes[i] / 2 * sizes[i] + sizes[i] / 2);
        EXPECT_EQ(picture->pixels[middle] & 0xFFFFFF, drawn[middle] & 0xFFFFFF) << sizes[i];
    }
    EXPECT_EQ(end, file.size());
    EXPECT_THROW(platform::windowsIconFile(std::vector<int>{257}), std::invalid_argument);
}

}  // namespace
}  // namespace vexel::testing
