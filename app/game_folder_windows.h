#pragma once
// The copy of the shipped files into the game folder, for the tests. Included by the
// Windows files alone.

#include <string>

namespace vexel::app {

// The shipped files from `shipped` into `folder`: the picture file and the marker always
// as shipped, the high scores only when nothing of that name is there, each written whole
// through an exclusive temporary. "" when done, else which file could not be copied.
std::string copyShippedFiles(const std::string& shipped, const std::string& folder);

}  // namespace vexel::app
