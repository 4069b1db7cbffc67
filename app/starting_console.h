#pragma once
// Where the program's reports go (the check's verdict, --help, the errors). On Windows
// vexel.exe is a desktop program: started from a console it gets none of its own, so it
// writes to the console it was started from, unless its output was sent elsewhere
// already (to a file or a pipe). Elsewhere the terminal's output is the program's.

namespace vexel::app {

#ifdef _WIN32
void reportToStartingConsole();
#else
inline void reportToStartingConsole() {}
#endif

}  // namespace vexel::app
