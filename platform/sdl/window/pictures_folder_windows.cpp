// On Windows the pictures folder is the player's Pictures known folder.
#include "platform/sdl/window/pictures_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/utf16.h"

namespace vexel::platform {

namespace {

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out first
// or a missing path would pass as a folder.
bool isFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string picturesFolder() {
    PWSTR known = nullptr;
    const bool found = ::SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known) == S_OK && known != nullptr;
    // Copied before the system's buffer is freed; the free is right after a failure too, as it
    // takes null.
    const std::wstring pictures = found ? known : L"";
    ::CoTaskMemFree(known);
    if (pictures.empty() || !isFolder(pictures)) return "";
    const std::wstring ours = pictures + L"\\Vexel";
    if (::CreateDirectoryW(ours.c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS) return "";
    // ERROR_ALREADY_EXISTS can also mean a plain file of that name.
    if (!isFolder(ours)) return "";
    return windows::utf8(ours) + "\\";
}

}  // namespace vexel::platform
