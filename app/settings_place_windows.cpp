// The settings' place on Windows: %APPDATA%\Vexel\settings, the player's roaming
// application data.
#include "app/settings_place.h"

#include <windows.h>

#include <cwchar>

#include "app/settings_file.h"
#include "platform/windows/utf16.h"

namespace vexel::app {

namespace {

// A drive's absolute path (C:\...) or a share's (\\server\...); anything else is ignored.
bool absolute(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) || path.rfind(L"\\\\", 0) == 0;
}

}  // namespace

std::string settingsPath() {
    const wchar_t* data = ::_wgetenv(L"APPDATA");
    if (data == nullptr || !absolute(data)) return "";
    return windows::utf8(data) + "\\Vexel\\settings";
}

// %APPDATA% is there already: only the game's own folder in it may be missing.
bool makeFoldersOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return false;
    const std::wstring folder = windows::utf16(path.substr(0, slash));
    return ::CreateDirectoryW(folder.c_str(), nullptr) != 0 || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace vexel::app
