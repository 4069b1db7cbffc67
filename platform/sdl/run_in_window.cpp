#include "platform/sdl/run_in_window.h"

#include <cstdio>
#include <memory>

#include "platform/sdl/sdl_backend.h"

namespace vexel::platform {

int runInWindow(void (*program)(), std::string (*gameFigures)()) {
    std::unique_ptr<SdlBackend> window;
    try {
        window = std::make_unique<SdlBackend>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexel: %s\n", error.what());
        return 1;
    }
    BackendScope scope(*window);
    const int exitCode = runProgram(program);
    window->printStats(gameFigures ? gameFigures() : std::string());
    return exitCode;
}

}  // namespace vexel::platform
