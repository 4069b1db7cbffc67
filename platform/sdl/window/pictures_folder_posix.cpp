/*
 * Finds the desktop's pictures folder and makes the game's own folder in it. picturesFolder takes
 * the home folder from HOME, and picturesOfTheDesktop reads the configured path from
 * user-dirs.dirs without looking at the disk. The folders are then checked and made, and a step
 * that fails gives "".
 */
#include "platform/sdl/window/pictures_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vexel::platform {

namespace {

// XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path, as the desktop writes it; a
// folder that is the home folder itself means there is none.
std::string picturesOfTheDesktop(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string folder = config != nullptr && config[0] == '/' ? config : home + "/.config";
    std::ifstream dirs(folder + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        // The key ends in a quote itself, so the length check makes sure that the closing quote is
        // another one; otherwise the length taken below would wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Compared after the slashes are gone, so "$HOME/" also counts as the home folder.
        if (value.empty() || value[0] != '/' || value == home || value.find('"') != std::string::npos) return "";
        return value;
    }
    return "";
}

}  // namespace

std::string picturesFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    const std::string pictures = picturesOfTheDesktop(home);
    if (pictures.empty()) return "";
    struct stat info {};
    if (::stat(pictures.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    const std::string ours = pictures + "/Vexel";
    if (::mkdir(ours.c_str(), 0755) != 0 && errno != EEXIST) return "";
    // EEXIST is also what mkdir says when a plain file has the name.
    if (::stat(ours.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    return ours + "/";
}

}  // namespace vexel::platform
