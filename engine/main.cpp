// The program's entry: the game in a desktop window.

#include "engine/main_loop.h"
#include "platform/desktop.h"

int main() { return vexel::platform::runInWindow(vexel::mainProgram); }
