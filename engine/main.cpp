// The program's entry: the game in a window of the SDL backend.

#include <string>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "platform/sdl/run_in_window.h"

namespace {

// For the figures printed with VEXEL_STATS=1: the speed the count-down measured.
std::string measuredSpeed() { return "ticksPerSecond " + std::to_string(vexel::ticksPerSecond); }

}  // namespace

int main() { return vexel::platform::runInWindow(vexel::mainProgram, measuredSpeed); }
