// The floor the window benchmark measures the game against: a bare SDL program that
// shows the same changes as a screen of the game and nothing else, waking only when it
// has something to show or an event comes.
//   bare_window menu|play|still SCALE
// menu: a dot every 6 ms, shown a frame at a time (the start menu's stars); play: a
// block that falls a row a second and moves a column at every key (a piece in play);
// still: nothing moves (the pause screen, the menus). Closing the window ends it.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    int scale = 1;

    // A rectangle of the 640 x 480 picture, filled and sent to the window.
    void show(int x, int y, int w, int h, Uint32 colour) {
        SDL_Rect area{x * scale, y * scale, w * scale, h * scale};
        SDL_FillRect(surface, &area, colour);
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
    }
};

// Waits for an event until `until`; false when the window was closed.
bool waitUntil(Clock::time_point until, bool& key) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, left > 0 ? static_cast<int>(left) : 0) == 0) return true;
    do {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_KEYDOWN) key = true;
    } while (SDL_PollEvent(&event));
    return true;
}

int runMenu(Bare& bare) {
    std::mt19937 random(7);
    auto nextDot = Clock::now();
    for (bool key = false;;) {
        const auto frameEnd = Clock::now() + std::chrono::microseconds(16'667);
        for (; nextDot <= Clock::now(); nextDot += std::chrono::milliseconds(6))
            bare.show(static_cast<int>(random() % 638) + 1, static_cast<int>(random() % 100) + 1, 1, 1,
                      0xFF000000u | (random() & 0xFFFFFFu));
        if (!waitUntil(frameEnd, key)) return 0;
    }
}

int runPlay(Bare& bare) {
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
        bare.show(324 + (column - 1) * 22, 20 + (row - 1) * 22, 22, 22, 0xFF000000u);
        column = newColumn, row = newRow;
        bare.show(324 + (column - 1) * 22, 20 + (row - 1) * 22, 22, 22, 0xFFAA00AAu);
    }
}

int runStill() {
    SDL_Event event;
    while (SDL_WaitEvent(&event))
        if (event.type == SDL_QUIT) return 0;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Bare bare;
    bare.scale = argc > 2 ? std::atoi(argv[2]) : 1;
    if ((mode != "menu" && mode != "play" && mode != "still") || bare.scale < 1) {
        std::fprintf(stderr, "usage: bare_window menu|play|still SCALE\n");
        return 2;
    }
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
    SDL_FillRect(bare.surface, nullptr, 0xFF000000u);
    SDL_UpdateWindowSurface(bare.window);
    const int code = mode == "menu" ? runMenu(bare) : mode == "play" ? runPlay(bare) : runStill();
    SDL_DestroyWindow(bare.window);
    SDL_Quit();
    return code;
}
