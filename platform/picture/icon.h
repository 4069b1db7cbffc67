#pragma once
// The game's icon: the V of the logo in red blocks, each with the light edge the splash
// gives its blocks, on a dark rounded square. The window carries it, and the icon files
// of the installed game are drawn from it.

#include <cstdint>
#include <vector>

namespace vexel::platform {

// size x size pixels, 0xAARRGGBB, row by row; transparent outside the square.
std::vector<std::uint32_t> drawIcon(int size);

}  // namespace vexel::platform
