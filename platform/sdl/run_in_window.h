#pragma once
// Runs a program in a window of the SDL backend: the window, keyboard and speaker of the
// real game.

#include <string>

#include "platform/backend/backend.h"
#include "platform/sdl/settings/window_settings.h"

namespace vexel::platform {

// Returns the process exit code: the program's end and a closed window give 0, a machine
// without a usable display or an unexpected error gives 1 after a one-line message on
// standard error. With
// VEXEL_STATS=1 in the environment, figures of the run are printed on standard error at
// the end, followed by what `gameFigures` says.
// The window starts as `settings` say, and they follow what the player changes.
int runInWindow(void (*program)(), WindowSettings& settings, std::string (*gameFigures)() = nullptr);
// The same for a run that puts a backend of its own between the game and the window (a
// recording or a replay): `run` is handed the window's backend and gives the exit code.
int runInWindow(int (*run)(Backend& window), WindowSettings& settings, std::string (*gameFigures)() = nullptr);

}  // namespace vexel::platform
