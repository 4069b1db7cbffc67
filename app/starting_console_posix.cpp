// On Linux the program's reports go to the terminal or wherever its output was sent:
// nothing to set up, and nothing kept back.
#include "app/starting_console.h"

namespace vexel::app {

void reportToStartingConsole() {}

void showUnseenReports(int) {}

}  // namespace vexel::app
