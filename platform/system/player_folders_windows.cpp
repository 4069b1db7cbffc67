// The player's folders on Windows: the roaming application data, which holds the game
// folder and the settings in it, and the Pictures known folder.
#include "platform/system/player_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

#include "platform/windows/utf16.h"

namespace vexel::platform {

namespace {

// A drive's whole path (C:\...) or a share's (\\server\...).
bool whole(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) || path.rfind(L"\\\\", 0) == 0;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// %APPDATA% when it is a whole path.
PlayerPlaces readPlayerPlaces() {
    PlayerPlaces places;
    const wchar_t* data = ::_wgetenv(L"APPDATA");
    if (data != nullptr && whole(data)) places.configHome = windows::utf8(data);
    return places;
}

std::string applicationDataFolder(const PlayerPlaces& places) {
    return places.configHome.empty() ? "" : places.configHome + "\\Vexel";
}

std::string settingsPath(const PlayerPlaces& places) {
    const std::string folder = applicationDataFolder(places);
    return folder.empty() ? "" : folder + "\\settings";
}

// %APPDATA% is there already: only the game's own folder in it may be missing.
bool makeFoldersOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return false;
    const std::wstring folder = windows::utf16(path.substr(0, slash));
    return ::CreateDirectoryW(folder.c_str(), nullptr) != 0 || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string picturesFolder(const PlayerPlaces&) {
    PWSTR known = nullptr;
    const bool found = ::SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known) == S_OK && known != nullptr;
    const std::wstring pictures = found ? known : L"";
    ::CoTaskMemFree(known);
    if (pictures.empty() || !isFolder(pictures)) return "";
    const std::wstring ours = pictures + L"\\Vexel";
    if (::CreateDirectoryW(ours.c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS) return "";
    if (!isFolder(ours)) return "";
    return windows::utf8(ours) + "\\";
}

}  // namespace vexel::platform
