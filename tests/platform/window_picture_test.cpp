#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/framebuffer.h"
#include "platform/sdl/window/window_picture.h"

namespace vexel::testing {
namespace {

using platform::Framebuffer;

bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(WindowPicture, ThePictureTakesTheLargestWholeScaleCentredOrShrinksToFit) {
    struct Case {
        int width, height, scale;
        SDL_Rect area;
    };
    const Case cases[] = {
        {640, 480, 1, {0, 0, 640, 480}},       {1280, 1024, 2, {0, 32, 1280, 960}},
        {2560, 1920, 4, {0, 0, 2560, 1920}},   {700, 500, 1, {30, 10, 640, 480}},
        {1919, 1080, 2, {319, 60, 1280, 960}}, {320, 240, 0, {0, 0, 320, 240}},
        {1000, 400, 0, {233, 0, 533, 399}},
    };
    for (const Case& c : cases) {
        const platform::Placement placed = platform::placePicture(c.width, c.height);
        EXPECT_EQ(placed.scale, c.scale) << c.width << " x " << c.height;
        EXPECT_TRUE(placed.area == c.area) << c.width << " x " << c.height << ": " << placed.area.x << ","
                                           << placed.area.y << " " << placed.area.w << " x " << placed.area.h;
    }
}

TEST(WindowPicture, SharpScalingFillsTheLargestFourToThreeArea) {
    struct Case {
        int width, height;
        platform::Scaling scaling;
        int scale;
        bool sharp;
        SDL_Rect area;
    };
    using platform::Scaling;
    const Case cases[] = {
        {1278, 999, Scaling::whole, 1, false, {319, 259, 640, 480}},  // a maximised window on 1280 x 1024
        {1278, 999, Scaling::sharp, 0, true, {0, 20, 1278, 958}},
        {1024, 768, Scaling::sharp, 0, true, {0, 0, 1024, 768}},      // full screen on 1024 x 768
        {1920, 1080, Scaling::sharp, 0, true, {240, 0, 1440, 1080}},
        {1280, 960, Scaling::sharp, 2, false, {0, 0, 1280, 960}},     // a whole multiple stays one
        {500, 400, Scaling::sharp, 0, false, {0, 12, 500, 375}},      // smaller than the picture: shrunk
    };
    for (const Case& c : cases) {
        const platform::Placement placed = platform::placePicture(c.width, c.height, c.scaling);
        EXPECT_EQ(placed.scale, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ(placed.sharp, c.sharp) << c.width << " x " << c.height;
        EXPECT_TRUE(placed.area == c.area) << c.width << " x " << c.height << ": " << placed.area.x << ","
                                           << placed.area.y << " " << placed.area.w << " x " << placed.area.h;
    }
}

// A window of SDL's dummy display, whose surface is plain memory.
class DummyWindow {
public:
    DummyWindow(int width, int height) {
        setEnvironment("SDL_VIDEODRIVER", "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("test", 0, 0, width, height, 0);
    }
    ~DummyWindow() {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DummyWindow(const DummyWindow&) = delete;
    DummyWindow& operator=(const DummyWindow&) = delete;
    SDL_Window* get() const { return window_; }
    std::uint32_t pixel(int x, int y) const {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                      y * surface->pitch)[x] & 0xFFFFFFu;
    }

private:
    SDL_Window* window_ = nullptr;
};

// The window's size, and whether each picture pixel covers a window pixel whole: at
// nearly twice the picture it does; at 1.6 times no window pixel lies inside one.
class SharpScaling : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

// A maximised window on a 1280 x 1024 screen, and full screen on 1024 x 768.
INSTANTIATE_TEST_SUITE_P(WindowPicture, SharpScaling,
                         ::testing::Values(std::tuple{1278, 999, true}, std::tuple{1024, 768, false}));

TEST_P(SharpScaling, KeepsEveryPixelCrispAndBlendsOnlyAtTheSeams) {
    const auto [width, height, wholePixels] = GetParam();
    DummyWindow window(width, height);
    ASSERT_NE(window.get(), nullptr) << SDL_GetError();
    std::vector<std::uint32_t> picture(platform::screenWidth * platform::screenHeight);
    for (int y = 0; y < platform::screenHeight; ++y)
        for (int x = 0; x < platform::screenWidth; ++x)
            picture[y * platform::screenWidth + x] = 0xFF000000u | ((x * 37 + y) % 256) << 16 | ((y * 53) % 256) << 8 | (x % 256);
    platform::WindowPicture shown(window.get(), nullptr);
    shown.setScaling(platform::Scaling::sharp);
    Framebuffer::Changes all{};
    all.fill({0, platform::screenWidth - 1});
    shown.show(picture, all);
    const SDL_Rect area = platform::placePicture(width, height, platform::Scaling::sharp).area;
    EXPECT_LT(std::abs(area.w * 3 - area.h * 4), 4) << "4:3, to the row";
    EXPECT_TRUE(area.w == width || area.h == height) << "the area fills the window one way";
    if (area.y > 0) {
        EXPECT_EQ(window.pixel(width / 2, area.y - 1), 0u) << "black above the picture";
        EXPECT_EQ(window.pixel(width / 2, area.y + area.h), 0u) << "black below it";
    }
    auto at = [&](int x, int y) { return picture[y * platform::screenWidth + x] & 0xFFFFFFu; };
    // The window pixel at each picture pixel's centre shows it exactly.
    for (int y = 0; wholePixels && y < platform::screenHeight; y += 7)
        for (int x = 0; x < platform::screenWidth; ++x) {
            const int wx = area.x + (2 * x + 1) * area.w / (2 * platform::screenWidth);
            const int wy = area.y + (2 * y + 1) * area.h / (2 * platform::screenHeight);
            ASSERT_EQ(window.pixel(wx, wy), at(x, y)) << "picture pixel " << x << ", " << y;
        }
    // Every window pixel of the area lies, channel by channel, between the picture pixels
    // it covers: the seams blend neighbours, nothing else, and they do blend them.
    long blended = 0;
    for (int wy = area.y; wy < area.y + area.h; wy += 3)
        for (int wx = area.x; wx < area.x + area.w; ++wx) {
            const int x = (wx - area.x) * platform::screenWidth / area.w, y = (wy - area.y) * platform::screenHeight / area.h;
            const int x2 = std::min(x + 1, platform::screenWidth - 1), y2 = std::min(y + 1, platform::screenHeight - 1);
            for (int shift : {0, 8, 16}) {
                const std::uint32_t c[] = {at(x, y) >> shift & 255, at(x2, y) >> shift & 255, at(x, y2) >> shift & 255,
                                           at(x2, y2) >> shift & 255};
                const std::uint32_t got = window.pixel(wx, wy) >> shift & 255;
                ASSERT_GE(got, *std::min_element(c, c + 4)) << wx << ", " << wy;
                ASSERT_LE(got, *std::max_element(c, c + 4)) << wx << ", " << wy;
            }
            const std::uint32_t got = window.pixel(wx, wy);
            blended += got != at(x, y) && got != at(x2, y) && got != at(x, y2) && got != at(x2, y2);
        }
    EXPECT_GT(blended, area.w * area.h / 3 / 8) << "the seams, an eighth of the window pixels or more, are blended";
    // A few changed pixels are drawn where a whole frame would draw them.
    Framebuffer::Changes changed{};
    for (const auto& [x, y] : {std::pair{0, 0}, {321, 240}, {639, 479}, {100, 17}}) {
        picture[y * platform::screenWidth + x] = 0xFFFFFFFFu;
        changed[y] = {x, x};
    }
    shown.show(picture, changed);
    std::vector<std::uint32_t> drawnInPart;
    for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx) drawnInPart.push_back(window.pixel(wx, wy));
    shown.invalidate();
    shown.show(picture, all);
    for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx)
            ASSERT_EQ(drawnInPart[wy * width + wx], window.pixel(wx, wy)) << "window pixel " << wx << ", " << wy;
}

std::vector<SDL_Rect> rectanglesOf(const Framebuffer::Changes& changes) {
    std::vector<SDL_Rect> rects{{1, 2, 3, 4}};  // what an earlier frame left
    platform::changedRectangles(changes, rects);
    return rects;
}

TEST(WindowPicture, OnlyWhatChangedIsSentInFewRectangles) {
    Framebuffer screen;
    Framebuffer::Changes changes{};
    screen.takeChanges(changes);  // a new screen counts as changed everywhere
    ASSERT_EQ(rectanglesOf(changes).size(), 1u);
    screen.takeChanges(changes);
    EXPECT_TRUE(rectanglesOf(changes).empty()) << "nothing changed since";

    // Three stars far apart: three single pixels, not the box around them.
    screen.setPixel(10, 5, 3);
    screen.setPixel(600, 200, 4);
    screen.setPixel(300, 470, 5);
    screen.takeChanges(changes);
    auto rects = rectanglesOf(changes);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_TRUE(rects[0] == (SDL_Rect{10, 5, 1, 1}));
    EXPECT_TRUE(rects[1] == (SDL_Rect{600, 200, 1, 1}));
    EXPECT_TRUE(rects[2] == (SDL_Rect{300, 470, 1, 1}));

    // A block moved in the well: the rows it touched, as one rectangle.
    for (int y = 100; y <= 122; ++y)
        for (int x = 346; x <= 368 + (y > 110 ? 22 : 0); ++x) screen.setPixel(x, y, 6);
    screen.takeChanges(changes);
    rects = rectanglesOf(changes);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0] == (SDL_Rect{346, 100, 45, 23}));

    // A scatter of many changes goes as the one rectangle around them.
    for (int i = 0; i < 100; ++i) screen.setPixel((i * 97) % 640, i * 4, 1);
    screen.takeChanges(changes);
    rects = rectanglesOf(changes);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[0].h, 397);

    screen.setPaletteValue(3, 7);
    screen.takeChanges(changes);
    rects = rectanglesOf(changes);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0] == (SDL_Rect{0, 0, 640, 480})) << "a palette change shows everywhere";
}

}  // namespace
}  // namespace vexel::testing
