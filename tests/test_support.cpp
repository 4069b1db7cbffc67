/*
 * Puts the global game state, screen and current directory into a known condition for a test, and
 * compares what the game drew with what was expected. The fixture clears the state first and then
 * opens graphics and applies settings, so later steps build on zeroed values. The screen checks
 * all read the shared framebuffer or text screen, so they judge whatever was drawn last. They
 * return assertion results with the place and colours of a mismatch instead of failing by
 * themselves.
 */
#include "tests/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "files/start_up.h"
#include "platform/crt/crt.h"
#include "platform/graphics/font8x8.h"
#include "platform/graphics/graph.h"
#include "platform/picture/png_file.h"
#include "platform/picture/render.h"
#include "platform/crt/text_screen.h"
#include "screen/play_screen.h"
#include "tests/info_texts.h"

namespace vexel::testing {

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");  // an empty value removes it there
#else
    if (value != nullptr) {
        // The 1 makes setenv replace an existing value; with 0 it would silently keep the old one.
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

// The old directory is stored in the initialiser, before the body changes it, so the destructor
// can return there.
TemporaryDirectory::TemporaryDirectory() : previous_(std::filesystem::current_path()) {
    std::random_device entropy;
    path_ = std::filesystem::temp_directory_path() / ("vexel-test-" + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

// Leaves the directory before removing it. The error_code overload keeps a failed removal from
// throwing, which in a destructor would end the whole test program.
TemporaryDirectory::~TemporaryDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void GameTest::SetUp() {
    clearGameState();
    int driver = vgaDriver, mode = vgaHiMode;
    InitGraph(driver, mode, " ");
    setDefaultOptions();
    setRestingSettings();
    // This and the tick rate come after setDefaultOptions, so the defaults cannot override them.
    soundOn = false;
    ticksPerSecond = 1000;
    machine.setSeed(7);
    Randomize();
}

// The preview piece is set after newGame, so that the new game's own choice cannot replace it, and
// before drawing, so that it appears on the screen.
void startDrawnGame(std::uint8_t next) {
    newGame();
    useTestInfoTexts();
    nextType = next;
    drawPlayScreen();
}

std::uint8_t pixelAt(int x, int y) { return platform::framebuffer.pixel(x, y); }

int countPixels(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) count += pixelAt(x, y) == colour;
    return count;
}

bool allPixels(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    // Both corners belong to the rectangle, hence the + 1: from (10, 5) to (12, 6) is 3 x 2 = 6
    // pixels.
    return countPixels(x1, y1, x2, y2, colour) == (x2 - x1 + 1) * (y2 - y1 + 1);
}

::testing::AssertionResult showsText(int x, int y, const std::string& text, int size, std::uint8_t ink,
                                     std::uint8_t paper, Justify justify, const Rect* box) {
    // "ABC" at size 2 is 48 pixels wide and 16 high; centred on (100, 50) its box starts at (76,
    // 42). Pixel (95, 49) lies 19 to the right and 7 down, so it belongs to character 1, glyph
    // column 1, glyph row 3.
    const int width = 8 * size * static_cast<int>(text.size()), height = 8 * size;
    const int left = justify == Justify::centre ? x - width / 2 : x, top = y - height / 2;
    auto expected = [&](int px, int py) {
        // This must come before the divisions: outside the text box they would give indexes beyond
        // the text or the glyph.
        if (px < left || px >= left + width || py < top || py >= top + height) return paper;
        const int character = (px - left) / (8 * size), column = (px - left) % (8 * size) / size;
        const auto& glyph = platform::glyphOf(static_cast<std::uint8_t>(text[character]));
        // The highest bit of a glyph row is its leftmost dot, so column 1 tests 0x40.
        return (glyph[(py - top) / size] & (0x80 >> column)) != 0 ? ink : paper;
    };
    const Rect area = box ? *box : Rect{left, top, left + width - 1, top + height - 1};
    for (int py = area.y1; py <= area.y2; ++py)
        for (int px = area.x1; px <= area.x2; ++px)
            if (pixelAt(px, py) != expected(px, py))
                return ::testing::AssertionFailure() << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px
                                                     << ", " << py << ") is " << int(pixelAt(px, py)) << ", expected "
                                                     << int(expected(px, py));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsLayout(const Layout& layout) {
    // Messages are collected over the whole layout, so one failure lists every wrong shape and
    // label. Within a shape the check stops at its first wrong pixel, which keeps the report to
    // one line each.
    std::string wrong;
    auto check = [&](const Rect& b, std::uint8_t colour, const char* what, bool edgesOnly) {
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) {
                if (edgesOnly && x != b.x1 && x != b.x2 && y != b.y1 && y != b.y2) continue;
                if (pixelAt(x, y) == colour) continue;
                wrong += std::string(what) + " (" + std::to_string(b.x1) + ", " + std::to_string(b.y1) + ")-(" +
                         std::to_string(b.x2) + ", " + std::to_string(b.y2) + "): pixel (" + std::to_string(x) +
                         ", " + std::to_string(y) + ") is " + std::to_string(pixelAt(x, y)) + ", expected " +
                         std::to_string(colour) + "\n";
                return;
            }
    };
    for (const Outline& o : layout.outlines) check(o.box, o.colour, "outline", true);
    for (const Area& a : layout.areas) check(a.box, a.colour, "area", false);
    for (const Label& l : layout.labels)
        if (auto shown = showsText(l.x, l.y, l.text, l.size, l.ink, l.paper, l.justify); !shown)
            wrong += std::string(shown.message()) + "\n";
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong;
}

std::string textRow(int row, int width) {
    std::string text;
    for (int column = 1; column <= (width > 0 ? width : 80); ++column)
        text += static_cast<char>(platform::textScreen.cell(column, row).character);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an empty
    // string. With a width given, trailing blanks are kept.
    return width > 0 ? text : text.substr(0, text.find_last_not_of(' ') + 1);
}

Cells pieceCells() {
    Cells cells;
    // The game's block arrays count from 1, the result from 0, so block 1 lands in cells[0].
    for (int i = 1; i <= 4; ++i) cells[i - 1] = {blockX[i], blockY[i]};
    return cells;
}

void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
}

std::string readFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look alike here.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

::testing::AssertionResult matchesGolden(const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(VEXEL_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
    std::vector<std::uint32_t> actual(platform::screenWidth * platform::screenHeight);
    platform::renderScreen(actual);
    // Only the exact value "1" switches to updating; nothing is compared then, and the result is a
    // success.
    if (const char* update = std::getenv("VEXEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        platform::writePng(golden.string(), actual, platform::screenWidth, platform::screenHeight);
        return ::testing::AssertionSuccess();
    }
    const auto expected = platform::readPng(golden.string());
    // A missing or unreadable golden picture also counts as a mismatch, so a new test fails until
    // its picture has been written.
    if (expected && expected->pixels == actual) return ::testing::AssertionSuccess();
    const std::filesystem::path written = std::filesystem::path(VEXEL_TEST_OUTPUT_DIR) / (name + ".actual.png");
    platform::writePng(written.string(), actual, platform::screenWidth, platform::screenHeight);
    return ::testing::AssertionFailure() << "the screen differs from " << golden << (expected ? "" : " (unreadable)")
                                         << "; the actual picture is " << written;
}

}  // namespace vexel::testing
