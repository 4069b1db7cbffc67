#pragma once

namespace vexel {

// The pause opened by Space; a word typed while paused may be one of three codes.
void pauseScreen();

}  // namespace vexel
