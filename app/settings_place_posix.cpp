// The settings' place by the XDG rules: $XDG_CONFIG_HOME/vexel/settings, or
// ~/.config/vexel/settings.
#include "app/settings_place.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "app/settings_file.h"

namespace vexel::app {

// A relative XDG_CONFIG_HOME is ignored.
std::string settingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/vexel/settings";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.config/vexel/settings";
}

bool makeFoldersOf(const std::string& path) {
    // The search starts at 1 to skip the root's own slash, and the part after the last slash is
    // never made: "/home/a/settings" gives "/home", then "/home/a". Parents come first because
    // mkdir makes one level at a time, and EEXIST counts as made.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace vexel::app
