#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/framebuffer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window/window_note.h"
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

// A picture of many colours, none of them the note's.
std::vector<std::uint32_t> patternPicture() {
    std::vector<std::uint32_t> picture(platform::screenWidth * platform::screenHeight);
    for (int y = 0; y < platform::screenHeight; ++y)
        for (int x = 0; x < platform::screenWidth; ++x)
            picture[y * platform::screenWidth + x] = 0xFF808000u | (x % 128) << 16 | (y % 128);
    return picture;
}

// Whole scaling by 2 and sharp scaling by 1.6, on the window's surface.
class WindowNote : public ::testing::TestWithParam<std::tuple<int, int, platform::Scaling>> {};

INSTANTIATE_TEST_SUITE_P(WindowPicture, WindowNote,
                         ::testing::Values(std::tuple{1300, 1000, platform::Scaling::whole},
                                           std::tuple{1024, 768, platform::Scaling::sharp}));

// The note lies over the picture on the window's pixels only, stays on top of what the
// picture draws under it, and leaves the window exactly as the picture alone would when
// it goes.
TEST_P(WindowNote, LiesOverThePictureAndLeavesItWholeWhenItGoes) {
    const auto [width, height, scaling] = GetParam();
    DummyWindow window(width, height);
    ASSERT_NE(window.get(), nullptr) << SDL_GetError();
    std::vector<std::uint32_t> picture = patternPicture();
    const std::vector<std::uint32_t> drawn = picture;
    platform::WindowPicture shown(window.get(), nullptr);
    shown.setScaling(scaling);
    Framebuffer::Changes all{}, none{};
    all.fill({0, platform::screenWidth - 1});
    shown.show(picture, all);
    std::vector<std::uint32_t> alone;
    for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx) alone.push_back(window.pixel(wx, wy));

    const platform::WindowNote note{"volume 70 %", ""};
    const SDL_Rect area = platform::placePicture(width, height, scaling).area;
    const platform::NoteLayout layout = platform::layOutNote(note, area);
    ASSERT_EQ(layout.text, "volume 70 %");
    const SDL_Rect box = layout.box;
    EXPECT_TRUE(SDL_HasIntersection(&box, &area) && box.x >= area.x && box.y >= area.y) << "within the picture";
    EXPECT_EQ(box.h, 8 * layout.scale + 6 * layout.scale);
    auto inkAndBox = [&] {
        long ink = 0, dark = 0;
        for (int wy = box.y; wy < box.y + box.h; ++wy)
            for (int wx = box.x; wx < box.x + box.w; ++wx) {
                ink += window.pixel(wx, wy) == 0xFFFFFFu;
                dark += window.pixel(wx, wy) == 0x202020u;
            }
        return std::pair{ink, dark};
    };
    shown.setNote(note);
    shown.show(picture, none);
    auto [ink, dark] = inkAndBox();
    EXPECT_GT(ink, 11L * layout.scale * layout.scale * 8) << "the letters are drawn";
    EXPECT_EQ(ink + dark, static_cast<long>(box.w) * box.h) << "the box is the note's alone";
    EXPECT_EQ(window.pixel(box.x + box.w, box.y + box.h), alone[(box.y + box.h) * width + box.x + box.w]) << "beside it the picture";

    // The picture changes under the note: the note stays on top.
    Framebuffer::Changes changed{};
    for (int y = 0; y < 40; ++y) {
        std::fill_n(picture.begin() + y * platform::screenWidth, 200, 0xFF0000FFu);
        changed[y] = {0, 199};
    }
    shown.show(picture, changed);
    EXPECT_EQ(inkAndBox(), std::pair(ink, dark)) << "the note is drawn again over the picture's change";

    // It goes: the window is what the picture alone draws, and the game's picture never had it.
    std::copy(drawn.begin(), drawn.end(), picture.begin());
    shown.show(picture, changed);
    shown.setNote(std::nullopt);
    shown.show(picture, none);
    for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx)
            ASSERT_EQ(window.pixel(wx, wy), alone[wy * width + wx]) << "window pixel " << wx << ", " << wy;
}

// The note keeps what it says and shortens the place it names from the front, a whole
// folder at a time where it can; the home folder is "~".
TEST(WindowPicture, ANoteShortensThePlaceItNamesToFit) {
    struct Case {
        const char* said;
        const char* place;
        std::size_t room;
        const char* shown;
    };
    const Case cases[] = {
        {"volume 70 %", "", 40, "volume 70 %"},
        {"kept in ", "~/Pictures/Vexel/vexel-1.png", 40, "kept in ~/Pictures/Vexel/vexel-1.png"},
        {"kept in ", "~/Pictures/Vexel/vexel-1.png", 30, "kept in .../Vexel/vexel-1.png"},
        {"kept in ", "~/Pictures/Vexel/vexel-1.png", 23, "kept in .../vexel-1.png"},
        {"kept in ", "~/Pictures/Vexel/vexel-1.png", 16, "kept in ...1.png"},
        {"kept in ", "C:\\Users\\Ann\\Pictures\\Vexel\\v.png", 26, "kept in ...\\Vexel\\v.png"},
        {"picture not kept: every name is taken", "", 20, "picture not kept:..."},
        {"kept in ", "/tmp/Bilder/\xC3\x9C.png", 40, "kept in /tmp/Bilder/\x9A.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::noteText({c.said, c.place}, c.room), c.shown) << c.place << " in " << c.room;
    EXPECT_EQ(platform::shownPlace("/home/ann/Pictures/Vexel/v.png", "/home/ann"), "~/Pictures/Vexel/v.png");
    EXPECT_EQ(platform::shownPlace("/home/anna/v.png", "/home/ann"), "/home/anna/v.png");
    EXPECT_EQ(platform::shownPlace("/home/ann/v.png", nullptr), "/home/ann/v.png");
    EXPECT_EQ(platform::shownPlace("/v.png", "/"), "/v.png") << "a root home is no shorter";
}

// A kept size larger than the screen's room comes back at the largest that fits, its
// shape kept, centred; one that fits, and no kept size, are as before.
TEST(WindowPicture, AKeptWindowSizeLargerThanTheScreenShrinksToFitIt) {
    struct Case {
        int width, height;
        std::optional<SDL_Rect> room;
        SDL_Rect place;
    };
    const SDL_Rect small{0, 0, 984, 728};  // a 1024 x 768 screen less the window's frame
    const Case cases[] = {
        {1920, 1440, small, {27, 20, 970, 728}},
        {2000, 600, small, {20, 236, 984, 295}},
        {1000, 750, SDL_Rect{0, 0, 1240, 984}, {140, 137, 1000, 750}},
        {0, 0, SDL_Rect{0, 0, 1240, 984}, {320, 272, 640, 480}},
        {0, 0, SDL_Rect{100, 30, 1880, 1010}, {420, 75, 1280, 960}},  // a panel above and beside
        {1920, 1440, std::nullopt, {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1440}},
    };
    for (const Case& c : cases) {
        const SDL_Rect place = platform::windowPlace(c.width, c.height, c.room);
        EXPECT_TRUE(place == c.place) << c.width << " x " << c.height << ": " << place.x << "," << place.y << " "
                                      << place.w << " x " << place.h;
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
