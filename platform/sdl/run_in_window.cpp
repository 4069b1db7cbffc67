#include "platform/sdl/run_in_window.h"

#include <cstdio>
#include <memory>

#include "platform/sdl/sdl_backend.h"

namespace vexel::platform {

int runInWindow(int (*run)(Backend& window), WindowSettings& settings, std::string (*gameFigures)()) {
    std::unique_ptr<SdlBackend> window;
    try {
        window = std::make_unique<SdlBackend>(settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexel: %s\n", error.what());
        return 1;
    }
    const int exitCode = run(*window);
    window->printStats(gameFigures ? gameFigures() : std::string());
    return exitCode;
}

namespace {
void (*plainProgram)() = nullptr;
int runPlainly(Backend& window) {
    BackendScope scope(window);
    return runProgram(plainProgram);
}
}  // namespace

int runInWindow(void (*program)(), WindowSettings& settings, std::string (*gameFigures)()) {
    plainProgram = program;
    return runInWindow(&runPlainly, settings, gameFigures);
}

}  // namespace vexel::platform
