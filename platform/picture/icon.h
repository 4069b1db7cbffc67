#pragma once
// The game's icon: the V of the logo in red blocks, each with the light edge the splash
// gives its blocks, on a dark rounded square. The window carries it, and the icon files
// of the installed game and of the web page are drawn from it.

#include <cstdint>
#include <vector>

namespace vexel::platform {

// size x size pixels, 0xAARRGGBB, row by row; transparent outside the square.
std::vector<std::uint32_t> drawIcon(int size);

// The same for launchers that cut an icon to a shape of their own (a circle, a squircle):
// the dark square fills the whole picture and the V is smaller, inside the circle of 0.4
// of the size around the middle that every such shape keeps.
std::vector<std::uint32_t> drawMaskableIcon(int size);

}  // namespace vexel::platform
