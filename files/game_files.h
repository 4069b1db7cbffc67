#pragma once
// The files the game keeps in its folder, named once for everything that must know them:
// those it writes (the high-score table and the ten slots), and besides them the picture
// file and the driver's file.

#include <string>
#include <string_view>
#include <vector>

namespace vexel {

std::vector<std::string> writtenFileNames();
bool isGameFile(std::string_view name);

}  // namespace vexel
