#include "app/settings_file.h"

#include <cstdio>

#include "app/settings_place.h"
#include "files/access/disk_files.h"

namespace vexel::app {

using platform::WindowSettings;

namespace {
constexpr std::size_t settingsFileLimit = 64 * 1024;
}  // namespace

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

bool keepSettings(const WindowSettings& settings) {
    const std::string path = settingsPath();
    if (path.empty()) return false;
    DiskFiles disk;
    const std::string text = platform::writeSettings(settings);
    if (disk.read(path, settingsFileLimit).contents == text) return true;
    if (makeFoldersOf(path) && disk.replace(path, text)) return true;
    std::fprintf(stderr, "vexel: the settings could not be kept in %s\n", path.c_str());
    return false;
}

}  // namespace vexel::app
