/*
 * Makes the SDL window, lends it to `run` as a Backend and prints the statistics while the window
 * still exists.
 */
#include "platform/sdl/run_in_window.h"

#include <cstdio>
#include <memory>

#include "platform/sdl/sdl_backend.h"

namespace vexel::platform {

WindowRun runInWindow(const std::function<int(Backend& window)>& run, WindowSettings& settings,
                      const WindowEnvironment& environment, const std::function<std::string()>& gameFigures) {
    std::unique_ptr<SdlBackend> window;
    try {
        // Only the making of the window is guarded: an exception out of `run` passes on to the
        // caller.
        window = std::make_unique<SdlBackend>(settings, environment);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexel: %s\n", error.what());
        return {1, false};
    }
    const int exitCode = run(*window);
    window->printStats(gameFigures ? gameFigures() : std::string());
    return {exitCode, true};
}

}  // namespace vexel::platform
