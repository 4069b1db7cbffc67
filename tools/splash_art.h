#pragma once

namespace vexel::tools {

// Draws the splash picture on the graphics page, in the colour numbers that the splash
// palette shows: 8 white, 9 red, 10 green, 11 yellow, 12 blue, 13 magenta, 14 cyan, and
// the darker 1 red, 3 olive, 4 blue and 6 cyan.
void drawSplashArt();

}  // namespace vexel::tools
