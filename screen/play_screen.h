#pragma once
// The fixed game screen: borders, panel, boxes, labels, preview and counters.

namespace vexel {

// Draws the whole play screen except the contents of the well.
void drawPlayScreen();

}  // namespace vexel
