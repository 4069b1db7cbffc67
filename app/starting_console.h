#pragma once
// Where the program's reports go (the check's verdict, --help, the errors). On Windows
// vexel.exe is a desktop program: started from a console it gets none of its own, so it
// writes to the console it was started from, unless its output was sent elsewhere
// already (to a file or a pipe). Started from Explorer, its reports reach no one: they
// are kept, and shown in a message box should the program end with an error (a shipped
// file missing beside vexel.exe, no window to be had) (starting_console_windows.cpp).
// Elsewhere the terminal's output is the program's (starting_console_posix.cpp).

namespace vexel::app {

void reportToStartingConsole();
// At the end, with the program's exit code.
void showUnseenReports(int code);
// Whether the reports on standard error reach a terminal (or a console), where a line
// may be written over as a long task goes on.
bool reportsReachATerminal();

}  // namespace vexel::app
