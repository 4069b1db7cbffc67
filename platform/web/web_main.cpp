// The program's entry in a page: the game on the web backend, in the folder the page
// keeps in IndexedDB (made ready by the page before this runs).

#include <emscripten.h>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "platform/backend.h"
#include "platform/web/web_backend.h"

// Figures for the browser benchmark, read by the page while the game waits.
extern "C" {
EMSCRIPTEN_KEEPALIVE double vexelTicksPerSecond() { return vexel::ticksPerSecond; }
EMSCRIPTEN_KEEPALIVE double vexelPasses() { return vexel::platform::passFigures.passes; }
EMSCRIPTEN_KEEPALIVE double vexelPassMicros() { return vexel::platform::passFigures.micros; }
}

EM_JS(void, pageEnded, (), { Module.vexelEnded(); });

int main() {
    vexel::platform::WebBackend page;
    vexel::platform::BackendScope scope(page);
    const int code = vexel::platform::runProgram(vexel::mainProgram);
    pageEnded();
    return code;
}
