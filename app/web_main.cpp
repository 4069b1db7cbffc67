// The program's entry in a page: the game on the web backend, in the folder the page
// keeps, with its written files in IndexedDB (made ready by the page before this runs).

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "platform/backend/backend.h"
#include "platform/graphics/framebuffer.h"
#include "platform/picture/render.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_files.h"

namespace {
const vexel::platform::WebBackend* page = nullptr;
vexel::platform::PassFigures passFigures() { return page != nullptr ? page->passFigures() : vexel::platform::PassFigures{}; }
}  // namespace

// For the browser benchmark and test, read by the page while the game waits.
extern "C" {
EMSCRIPTEN_KEEPALIVE double vexelTicksPerSecond() { return vexel::ticksPerSecond; }
EMSCRIPTEN_KEEPALIVE double vexelPasses() { return passFigures().passes; }
EMSCRIPTEN_KEEPALIVE double vexelPassMicros() { return passFigures().micros; }
EMSCRIPTEN_KEEPALIVE double vexelLatestWakeMicros() { return passFigures().latestWakeMicros; }
// The game's own picture drawn whole (0xAARRGGBB), for the browser test to compare with
// what the canvas shows.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vexelGamePicture() {
    static std::vector<std::uint32_t> picture(vexel::platform::screenWidth * vexel::platform::screenHeight);
    vexel::platform::renderScreen(picture);
    return picture.data();
}
}

EM_JS(void, pageEnded, (), { Module.vexelEnded(); });

int main() {
    // The page's runtime starts with a mask that takes every permission away, so a new
    // file (the first saved game) could not be read again; a desktop's usual mask instead.
    ::umask(022);
    vexel::platform::WebBackend backend;
    page = &backend;
    vexel::platform::BackendScope scope(backend);
    vexel::platform::WebFiles folder;
    vexel::FileAccessScope files(folder);
    const int code = vexel::platform::runProgram(vexel::mainProgram);
    pageEnded();
    return code;
}
