#pragma once
// Runs a program in a desktop window: the window, keyboard and speaker of the real game.

namespace vexel::platform {

// Returns the process exit code: the program's end and a closed window give 0, a machine
// without a usable display gives 1 after a one-line message on standard error.
int runInWindow(void (*program)());

}  // namespace vexel::platform
