// Counts the heap allocations made in passes of the main loop during play: there must
// be none, so that a pass costs the same every time.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/start_up.h"
#include "platform/graphics/graph.h"
#include "platform/headless/headless_backend.h"
#include "screen/play_screen.h"

namespace {
std::atomic<long> allocations{0};
}

// GCC takes the free() below for a mismatch with new; here new is malloc itself.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

using namespace vexel;

void PassesOfPlay(benchmark::State& state) {
    platform::HeadlessBackend machine;
    clearGameState();
    int driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    setDefaultOptions();
    setRestingSettings();
    ticksPerSecond = 1000;
    soundOn = false;
    newGame();
    drawPlayScreen();
    long allocatedInPasses = 0, passes = 0;
    for (auto _ : state) {
        currentType = pieceT;
        fallInterval = 40;
        beginPiece();
        const long before = allocations;
        for (int pass = 0; pass < 200 && !landed; ++pass, ++passes) onePass();
        allocatedInPasses += allocations - before;
        board = {};
    }
    state.counters["passes"] = static_cast<double>(passes);
    state.counters["heap_allocations_in_passes"] = static_cast<double>(allocatedInPasses);
}

BENCHMARK(PassesOfPlay);

}  // namespace
