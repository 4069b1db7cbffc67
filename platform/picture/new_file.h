#pragma once
// A new file for a picture, on the system the game runs on (new_file_posix.cpp,
// new_file_windows.cpp).

#include <cstdio>
#include <string>

namespace vexel::platform {

// `path` made and opened for writing, exclusively: never a file that is there already,
// never through a link standing at that name. nullptr, with errno EEXIST when the name is
// taken (or another errno), when it cannot be made.
std::FILE* createNewFile(const std::string& path);
// Removes the file made there.
void removeNewFile(const std::string& path);

}  // namespace vexel::platform
