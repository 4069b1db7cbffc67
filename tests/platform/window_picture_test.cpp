#include <gtest/gtest.h>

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
