#include "app/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/access/disk_files.h"

namespace vexel::app {

using platform::WindowSettings;

namespace {
constexpr std::size_t settingsFileLimit = 64 * 1024;
}  // namespace

// The XDG rules: a relative XDG_CONFIG_HOME is ignored.
std::string settingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/vexel/settings";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.config/vexel/settings";
}

WindowSettings loadSettings() {
    const std::string path = settingsPath();
    if (path.empty()) return {};
    DiskFiles disk;
    const TextFile file = disk.read(path, settingsFileLimit);
    platform::SettingsReading reading = platform::readSettings(file.contents);
    if (file.cut) reading.complaints.push_back("settings: " + path + " is longer than 64 KB; its end is ignored");
    for (const std::string& complaint : reading.complaints) std::fprintf(stderr, "vexel: %s\n", complaint.c_str());
    return reading.settings;
}

namespace {

// The folder and those above it that are missing, private to the player.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

bool keepSettings(const WindowSettings& settings) {
    const std::string path = settingsPath();
    if (path.empty()) return false;
    DiskFiles disk;
    const std::string text = platform::writeSettings(settings);
    if (disk.read(path, settingsFileLimit).contents == text) return true;
    if (makeFolders(path) && disk.replace(path, text)) return true;
    std::fprintf(stderr, "vexel: the settings could not be kept in %s\n", path.c_str());
    return false;
}

}  // namespace vexel::app
