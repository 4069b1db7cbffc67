#pragma once
// What most tests share: the headless machine with a fresh screen, keys and clock, the
// game state back at zero with the start-up defaults, and a temporary directory of its
// own as the current directory, so no test ever touches a player's files.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_state.h"
#include "platform/graphics/framebuffer.h"
#include "platform/headless/headless_backend.h"

namespace vexel::testing {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_, path_;
};

// The headless machine in text mode, game state all zero.
class PlatformTest : public ::testing::Test {
protected:
    platform::HeadlessBackend machine;
    TemporaryDirectory directory;
};

// Graphics open with the resting settings and the start-up defaults, ticksPerSecond
// 1000, sound off unless a test turns it on.
class GameTest : public PlatformTest {
protected:
    void SetUp() override;
};

// A new game on the drawn play screen, with the tests' info texts and `next` in the preview.
void startDrawnGame(std::uint8_t next);

std::uint8_t pixelAt(int x, int y);
// True when every pixel of the rectangle (inclusive) has the colour.
bool allPixels(int x1, int y1, int x2, int y2, std::uint8_t colour);
// How many pixels of the rectangle have the colour.
int countPixels(int x1, int y1, int x2, int y2, std::uint8_t colour);

// The text as the 8 x 8 font draws it at the size, centred on (x, y), or, with `left`,
// starting at x and centred vertically on y: every pixel of its box is `ink` where a
// glyph has a dot and `paper` elsewhere. With a box given, every other pixel of that box
// must be `paper` too, so nothing else stands in it.
enum class Justify { centre, left };
::testing::AssertionResult showsText(int x, int y, const std::string& text, int size, std::uint8_t ink,
                                     std::uint8_t paper, Justify justify = Justify::centre, const Rect* box = nullptr);

// A screen's own numbers, checked beside its golden picture so that refreshing the
// picture can never approve a wrong place or colour: rectangle outlines, filled areas,
// and texts with their place, size and colours.
struct Outline {
    Rect box;
    std::uint8_t colour;
};
struct Area {
    Rect box;
    std::uint8_t colour;
};
struct Label {
    int x, y;
    std::string text;
    int size;
    std::uint8_t ink, paper;
    Justify justify = Justify::centre;
};
struct Layout {
    std::vector<Outline> outlines;
    std::vector<Area> areas;
    std::vector<Label> labels;
};
::testing::AssertionResult showsLayout(const Layout& layout);

// The characters of a line of the text screen: its first `width` columns, or, without
// a width, the whole line without its trailing blanks.
std::string textRow(int row, int width = 0);

// The (column, row) of the falling piece's blocks 1 to 4.
using Cells = std::array<std::pair<int, int>, 4>;
Cells pieceCells();

// Writes a small text file into the current directory.
// Sets the environment variable, or removes it when `value` is nullptr, on every system.
void setEnvironment(const char* name, const char* value);

void writeFile(const std::string& name, const std::string& contents);
std::string readFile(const std::string& name);

// Compares the screen with tests/golden/NAME.png. On a mismatch the actual picture is
// written to the test's output folder and its path is in the failure message. With
// VEXEL_UPDATE_GOLDEN=1 in the environment the golden picture is written instead.
::testing::AssertionResult matchesGolden(const std::string& name);

}  // namespace vexel::testing
