// On Linux the program's reports go to the terminal or wherever its output was sent:
// nothing to set up, and nothing kept back.
#include "app/starting_console.h"

#include <unistd.h>

namespace vexel::app {

void reportToStartingConsole() {}

void showUnseenReports(int) {}

bool reportsReachATerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace vexel::app
