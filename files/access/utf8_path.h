#pragma once
// The game's names are UTF-8 on every system. std::filesystem takes and gives them as
// such through these two: a plain std::string would be read as the system's local code
// page on Windows, where a name with any letter beyond ASCII (a player's folder
// C:\Users\José) would then name another file or none.

#include <filesystem>
#include <string>
#include <string_view>

namespace vexel {

inline std::filesystem::path pathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace vexel
