#pragma once

namespace vexel {

// The in-game menu opened by Escape: the control keys and six commands.
void gameMenu();

}  // namespace vexel
