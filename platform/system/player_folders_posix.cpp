// The player's folders by the XDG rules: the configuration's home holds the game's
// settings and the desktop's list of the player's folders.
#include "platform/system/player_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vexel::platform {

namespace {

// XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path, as the desktop writes it; a
// folder that is the home folder itself means there is none.
std::string picturesOfTheDesktop(const PlayerPlaces& places) {
    const std::string& home = places.home;
    std::ifstream dirs(places.configHome + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        if (value.empty() || value[0] != '/' || value == home || value.find('"') != std::string::npos) return "";
        return value;
    }
    return "";
}

}  // namespace

// $HOME when it is a whole path; $XDG_CONFIG_HOME when it is one, else ~/.config.
PlayerPlaces readPlayerPlaces() {
    PlayerPlaces places;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') places.home = home;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        places.configHome = config;
    else if (!places.home.empty())
        places.configHome = places.home + "/.config";
    return places;
}

std::string applicationDataFolder(const PlayerPlaces& places) {
    return places.configHome.empty() ? "" : places.configHome + "/vexel";
}

std::string settingsPath(const PlayerPlaces& places) {
    const std::string folder = applicationDataFolder(places);
    return folder.empty() ? "" : folder + "/settings";
}

bool makeFoldersOf(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string picturesFolder(const PlayerPlaces& places) {
    if (places.home.empty()) return "";
    const std::string pictures = picturesOfTheDesktop(places);
    if (pictures.empty()) return "";
    struct stat info {};
    if (::stat(pictures.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    const std::string ours = pictures + "/Vexel";
    if (::mkdir(ours.c_str(), 0755) != 0 && errno != EEXIST) return "";
    if (::stat(ours.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    return ours + "/";
}

}  // namespace vexel::platform
