// The floor the window benchmark measures the game against: a bare SDL program that
// shows the same changes as a screen of the game and nothing else, waking only when it
// has something to show or an event comes.
//   bare_window menu|play|still SCALE
// menu: a dot every 6 ms, shown a frame at a time (the start menu's stars); play: a
// block that falls a row a second and moves a column at every key (a piece in play);
// still: nothing moves (the pause screen, the menus). Closing the window ends it.

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    Display* display = nullptr;  // SDL's X11 connection, waited on as the game waits on it
    int scale = 1;

    std::vector<SDL_Rect> changed;

    // A rectangle of the 640 x 480 picture, filled; sent to the window with the frame.
    void fill(int x, int y, int w, int h, Uint32 colour) {
        const SDL_Rect area{x * scale, y * scale, w * scale, h * scale};
        SDL_FillRect(surface, &area, colour);
        changed.push_back(area);
    }
    // What changed since the last frame, sent in one update.
    void frame() {
        if (changed.empty()) return;
        SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
        changed.clear();
    }
};

Bare bare;

// Takes the events that came; false when the window was closed.
bool takeEvents(bool& key) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_KEYDOWN) key = true;
    }
    return true;
}

// Sleeps on the display connection until an event comes or `until` is reached (forever
// for the time point's maximum); false when the window was closed.
bool waitUntil(Clock::time_point until, bool& key) {
    if (!takeEvents(key)) return false;
    if (XEventsQueued(bare.display, QueuedAfterFlush) > 0) return takeEvents(key);
    pollfd connection{ConnectionNumber(bare.display), POLLIN, 0};
    const bool forever = until == Clock::time_point::max();
    const auto left = forever ? std::chrono::microseconds(0)
                              : std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
    if (!forever && left.count() <= 0) return true;
    const timespec timeout{static_cast<time_t>(left.count() / 1'000'000), static_cast<long>(left.count() % 1'000'000 * 1000)};
    if (ppoll(&connection, 1, forever ? nullptr : &timeout, nullptr) > 0) return takeEvents(key);
    return true;
}

int runMenu() {
    std::mt19937 random(7);
    auto nextDot = Clock::now();
    for (bool key = false;;) {
        const auto frameEnd = Clock::now() + std::chrono::microseconds(16'667);
        for (; nextDot <= Clock::now(); nextDot += std::chrono::milliseconds(6))
            bare.fill(static_cast<int>(random() % 638) + 1, static_cast<int>(random() % 100) + 1, 1, 1,
                      0xFF000000u | (random() & 0xFFFFFFu));
        bare.frame();
        if (!waitUntil(frameEnd, key)) return 0;
    }
}

int runPlay() {
    int column = 5, row = 1;
    auto nextRow = Clock::now() + std::chrono::seconds(1);
    for (;;) {
        bool key = false;
        if (!waitUntil(nextRow, key)) return 0;
        int newColumn = column, newRow = row;
        if (key) newColumn = column == 1 ? 10 : column - 1;
        if (Clock::now() >= nextRow) {
            newRow = row == 20 ? 1 : row + 1;
            nextRow += std::chrono::seconds(1);
        }
        if (newColumn == column && newRow == row) continue;
        bare.fill(324 + (column - 1) * 22, 20 + (row - 1) * 22, 22, 22, 0xFF000000u);
        column = newColumn, row = newRow;
        bare.fill(324 + (column - 1) * 22, 20 + (row - 1) * 22, 22, 22, 0xFFAA00AAu);
        bare.frame();
    }
}

int runStill() {
    for (bool key = false;;)
        if (!waitUntil(Clock::time_point::max(), key)) return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    bare.scale = argc > 2 ? std::atoi(argv[2]) : 1;
    if ((mode != "menu" && mode != "play" && mode != "still") || bare.scale < 1) {
        std::fprintf(stderr, "usage: bare_window menu|play|still SCALE\n");
        return 2;
    }
    // The window's own surface filled by the processor, as the game fills it: no renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    bare.window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * bare.scale,
                                   480 * bare.scale, 0);
    bare.surface = bare.window != nullptr ? SDL_GetWindowSurface(bare.window) : nullptr;
    if (bare.surface == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(bare.window, &system) || system.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "bare_window: runs on X11 only\n");
        return 1;
    }
    bare.display = system.info.x11.display;
    SDL_FillRect(bare.surface, nullptr, 0xFF000000u);
    SDL_UpdateWindowSurface(bare.window);
    const int code = mode == "menu" ? runMenu() : mode == "play" ? runPlay() : runStill();
    SDL_DestroyWindow(bare.window);
    SDL_Quit();
    return code;
}
