#pragma once
// The game's icon as a Windows icon file (.ico), which vexel.exe carries as its resource,
// so that Explorer, the taskbar and shortcuts show it: each size a PNG picture of its own,
// as Windows has read them since Vista.

#include <span>
#include <string>

namespace vexel::platform {

// Sizes from 1 to 256 pixels.
std::string windowsIconFile(std::span<const int> sizes);

}  // namespace vexel::platform
