#pragma once

namespace vexel {

// Prints the picture file's banner in text mode and waits for a key; shows nothing when
// the picture file is missing.
void showExitBanner();

}  // namespace vexel
