#pragma once
// The game folder's parts that are Windows' own, for the settings' place and the tests.
// Included by the Windows files alone.

#include <string>

namespace vexel::app {

// %APPDATA%\Vexel, the player's roaming application data; "" when %APPDATA% is not set
// to a whole path.
std::string gameFolderPath();

// The shipped files from `shipped` into `folder`: the picture file and the marker always
// as shipped, the high scores only when nothing of that name is there, each written whole
// through an exclusive temporary. "" when done, else which file could not be copied.
std::string copyShippedFiles(const std::string& shipped, const std::string& folder);

}  // namespace vexel::app
