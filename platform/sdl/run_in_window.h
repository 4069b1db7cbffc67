#pragma once
// Runs a program in a window of the SDL backend: the window, keyboard and speaker of the
// real game.

#include <functional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sdl/settings/window_settings.h"

namespace vexel::platform {

// How a run in the window went: the process exit code, and whether the window ever
// opened (a run that never had one changed nothing the player would keep).
struct WindowRun {
    int exitCode = 1;
    bool opened = false;
};

// `run` is handed the window's backend, puts what it needs between the game and the
// window (a recording or a replay, or nothing) and gives the exit code. A machine without
// a usable display or an unexpected error gives exit code 1 after a one-line message on
// standard error. When `environment` asks for statistics, figures of the run are printed
// on standard error at the end, followed by what `gameFigures` says.
// The window starts as `settings` say, and they follow what the player changes.
WindowRun runInWindow(const std::function<int(Backend& window)>& run, WindowSettings& settings,
                      const WindowEnvironment& environment, const std::function<std::string()>& gameFigures = {});

}  // namespace vexel::platform
