#pragma once

namespace vexel {

// The first graphics screen: start a new game, load one, change the options, or leave.
// Returns with a game prepared on a drawn play screen, or with quitRequested set and
// graphics closed.
void startMenu();

}  // namespace vexel
