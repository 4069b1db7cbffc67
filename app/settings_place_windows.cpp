// The settings' place on Windows: %APPDATA%\Vexel\settings, in the game folder.
#include "app/settings_place.h"

#include <windows.h>

#include "app/game_folder_windows.h"
#include "app/settings_file.h"
#include "platform/windows/utf16.h"

namespace vexel::app {

std::string settingsPath() {
    const std::string folder = gameFolderPath();
    return folder.empty() ? "" : folder + "\\settings";
}

// %APPDATA% is there already: only the game's own folder in it may be missing.
bool makeFoldersOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return false;
    const std::wstring folder = windows::utf16(path.substr(0, slash));
    return ::CreateDirectoryW(folder.c_str(), nullptr) != 0 || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace vexel::app
