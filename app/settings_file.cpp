#include "app/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/access/disk_files.h"
#include "files/access/utf8_path.h"
#include "platform/system/player_folders.h"

namespace vexel::app {

using platform::Setting;
using platform::SettingChange;
using platform::WindowSettings;

namespace {

constexpr std::size_t settingsFileLimit = 64 * 1024;

void say(const std::string& line) { std::fprintf(stderr, "vexel: %s\n", platform::printable(line).c_str()); }

// The file a link at `path` names, through every link of a chain (a loop stops at its
// fortieth), so that the file is replaced where it lives and the player's link stays.
std::filesystem::path followed(const std::string& path) {
    std::filesystem::path file = pathOf(path);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(file, error)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// The writer's temporaries of the file that a killed write left, beside the file itself.
void removeLeftovers(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    removeStaleTemporaries(utf8Of(folder), {utf8Of(file.filename())});
}

// The file's whole lines, up to the limit.
TextFile readLines(const std::filesystem::path& file) {
    TextFile read = DiskFiles().read(utf8Of(file), settingsFileLimit);
    if (read.cut) read.contents.resize(read.contents.rfind('\n') + 1);  // npos + 1: nothing
    return read;
}

// What the run changed, and the player has not changed in the file since the start.
std::vector<SettingChange> changesToKeep(const SettingsAtStart& start, const platform::SettingsReading& file,
                                         const WindowSettings& now) {
    std::vector<SettingChange> changes;
    for (const Setting setting : platform::changeableSettings) {
        const auto index = static_cast<std::size_t>(setting);
        const std::string before = platform::valueText(start.reading.settings, setting);
        std::string value = platform::valueText(now, setting);
        const bool theirs = start.reading.places[index].has_value() != file.places[index].has_value() ||
                            platform::valueText(file.settings, setting) != before;
        if (value != before && !value.empty() && !theirs) changes.push_back({setting, std::move(value)});
    }
    return changes;
}

}  // namespace

SettingsAtStart loadSettings(const platform::PlayerPlaces& places) {
    const std::string path = platform::settingsPath(places);
    if (path.empty()) return {};
    const std::filesystem::path file = followed(path);
    removeLeftovers(file);
    const TextFile read = readLines(file);
    SettingsAtStart start{path, platform::readSettings(read.contents), read.cut};
    for (const std::string& complaint : start.reading.complaints) say(complaint);
    if (start.tooLarge)
        say("settings: " + path + " is longer than 64 KB: its whole lines up to there are read, and the game never writes it");
    return start;
}

bool keepSettings(const SettingsAtStart& start, const WindowSettings& now) {
    const std::string& path = start.path;
    if (path.empty()) return false;
    const std::filesystem::path file = followed(path);
    removeLeftovers(file);
    // A run that changed nothing leaves the file as it is, without reading it again.
    if (changesToKeep(start, start.reading, now).empty()) return true;
    if (start.tooLarge) return false;  // said at the start
    const TextFile read = readLines(file);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (read.cut || (!error && size != read.contents.size())) {
        say("settings: " + path + " could not be read whole again, so the game did not write it");
        return false;
    }
    const std::vector<SettingChange> changes = changesToKeep(start, platform::readSettings(read.contents), now);
    if (changes.empty()) return true;
    const std::string text = platform::withChanges(read.contents, changes);
    if (platform::makeFoldersOf(utf8Of(file)) && DiskFiles().replace(utf8Of(file), text)) return true;
    say("the settings could not be kept in " + path);
    return false;
}

}  // namespace vexel::app
