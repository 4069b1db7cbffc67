// What drawing costs, each case beside a memcpy of the bytes it touches, so that its
// ratio to the memory's own speed shows.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/game_state.h"
#include "files/splash.h"
#include "files/start_up.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graph.h"
#include "platform/headless/headless_backend.h"
#include "platform/picture/render.h"
#include "screen/play_screen.h"
#include "screen/well.h"

namespace {

using namespace vexel;

// The machine of every case: headless, graphics open, the resting settings.
struct Screen {
    platform::HeadlessBackend machine;
    Screen() {
        clearGameState();
        int driver = 0, mode = 0;
        InitGraph(driver, mode, "");
        setDefaultOptions();
        setRestingSettings();
        soundOn = false;
        ticksPerSecond = 0;  // no waits inside the drawing
        infoText[1] = "   V E X E L   ";
        nextType = pieceT;
        newGame();
    }
};

// The baseline the drawing cases are read against: both buffers are written once before the loop,
// so first-touch page faults stay out of the timing.
void copyBytes(benchmark::State& state, std::size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        // Without this and the clobber below, the optimizer could drop a copy whose result is not
        // read.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Four bytes a pixel, 1,228,800 in all; the page below counts one byte a pixel, 307,200.
constexpr std::size_t textureBytes = 640 * 480 * 4;
constexpr std::size_t pageBytes = 640 * 480;

void MemcpyTextureFrame(benchmark::State& state) { copyBytes(state, textureBytes); }
void MemcpyPage(benchmark::State& state) { copyBytes(state, pageBytes); }

// The screen is drawn once before the loop, so only the conversion is timed.
void ConvertPageToTexture(benchmark::State& state) {
    Screen screen;
    drawPlayScreen();
    std::vector<std::uint32_t> texture(640 * 480);
    for (auto _ : state) {
        platform::renderGraphics(texture);
        benchmark::DoNotOptimize(texture.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textureBytes));
}

void DrawPlayScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) drawPlayScreen();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pageBytes));
}

void DrawFullWell(benchmark::State& state) {
    Screen screen;
    // Columns and rows count from 1. The value runs from 1 to 7 and is never 0: column 3, row 4
    // gives 1 + 7 % 7 = 1, and column 1, row 1 gives 3.
    for (int column = 1; column <= 10; ++column)
        for (int row = 1; row <= 20; ++row) board[column][row] = static_cast<std::uint8_t>(1 + (column + row) % 7);
    gridOn = true;
    for (auto _ : state) drawWell('f');
    // Ten columns of 22 pixels and a closing line make 221; twenty rows make 441.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 221 * 441));
}

void FloodFillBand(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        // A filled band would leave the next pass different work, so the two frames are drawn
        // afresh with the clock stopped. The fill starts at y = 9, between the outer frame's top
        // at 3 and the inner one's at 15.
        state.PauseTiming();
        ClearDevice();
        Rectangle(3, 3, 636, 476);
        Rectangle(50, 15, 590, 465);
        state.ResumeTiming();
        SetFillStyle(solidFill, 9);
        FloodFill(320, 9, 15);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pageBytes));
}

void OutText(benchmark::State& state) {
    Screen screen;
    SetTextStyle(defaultFont, horizDir, static_cast<int>(state.range(0)));
    for (auto _ : state) OutTextXY(320, 240, "START NEW GAME");
    // The text has 14 characters of 8 x 8 pixels, and the size stretches both ways: 896 pixels at
    // size 1, 14,336 at size 4.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 14 * 64 * state.range(0) * state.range(0)));
}

void DecodeSplash(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        for (int row = 0; row < 480; ++row)
            for (int plane = 0; plane < 4; ++plane) {
                SetMapMask(static_cast<std::uint8_t>(1 << plane));
                // The source bytes are computed, not read from a file, and start differently by
                // row and plane: row 2, plane 3 starts at 17. Each pass decodes the same data.
                int at = row * 7 + plane;
                decodePlaneRow([&at] { return static_cast<std::uint8_t>(at++ % 193); },
                               [row](int column, std::uint8_t value) {
                                   // A row is 80 bytes of eight pixels in each plane; the last
                                   // offset, 479 * 80 + 79 = 38,399, fits in 16 bits.
                                   WriteVideoByte(static_cast<std::uint16_t>(row * 80 + column), value);
                               });
            }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pageBytes));
}

BENCHMARK(MemcpyTextureFrame);
BENCHMARK(ConvertPageToTexture);
BENCHMARK(MemcpyPage);
BENCHMARK(DrawPlayScreen);
BENCHMARK(DrawFullWell);
BENCHMARK(FloodFillBand);
// Each argument reaches the case as state.range(0), the text size.
BENCHMARK(OutText)->Arg(1)->Arg(4);
BENCHMARK(DecodeSplash);

}  // namespace
