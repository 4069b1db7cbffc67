// The game folder on Windows: %APPDATA%\Vexel, with the shipped files from the folder of
// vexel.exe copied in at every start, so that a game unzipped anywhere keeps the player's
// files in the player's own folder and a newer picture file reaches it.
#include "app/game_folder.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "files/access/disk_io.h"
#include "platform/system/player_folders.h"
#include "platform/windows/utf16.h"
#include "shipped_files.h"

namespace vexel::app {

namespace {

// Larger than any shipped file: the picture file is about 31 KB.
constexpr std::size_t shippedLimit = 1 << 20;

// The folder vexel.exe was started from.
std::string programFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return "";
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? "" : windows::utf8(path.substr(0, slash));
}

// Nothing at all stands at the name: no file, folder or link.
bool nothingAt(const std::string& path) {
    if (::GetFileAttributesW(windows::utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::string madeWhole(const std::string& file) {
    std::error_code error;
    const std::filesystem::path path(windows::utf16(file));
    if (file.empty() || !path.is_relative()) return file;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? file : windows::utf8(absolute.wstring());
}

}  // namespace

std::string copyShippedFiles(const std::string& shipped, const std::string& folder) {
    for (const auto& [name, kept] : shippedFiles) {
        const std::string target = folder + "\\" + name;
        const bool always = kept == ShippedFile::following;
        if (!always && !nothingAt(target)) continue;
        const TextFile source = disk::readRegular(shipped + "\\" + name, shippedLimit);
        if (source.contents.empty() || source.cut) return "the shipped file " + shipped + "\\" + name + " cannot be read";
        if (always && disk::readRegular(target, shippedLimit).contents == source.contents) continue;
        if (!disk::replaceWhole(target, source.contents, true))
            return "cannot copy " + std::string(name) + " into " + folder;
    }
    return "";
}

std::string enterGameFolder(std::string& file, const platform::PlayerPlaces& places) {
    const std::string folder = platform::applicationDataFolder(places);
    if (folder.empty()) return "no game folder: %APPDATA% is not set to a whole path";
    const std::wstring wideFolder = windows::utf16(folder);
    if (::CreateDirectoryW(wideFolder.c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return "cannot make the game folder " + folder;
    const std::string shipped = programFolder();
    if (shipped.empty()) return "the program's own folder is not known";
    if (std::string error = copyShippedFiles(shipped, folder); !error.empty()) return error;
    file = madeWhole(file);
    if (::SetCurrentDirectoryW(wideFolder.c_str()) == 0) return "cannot go to the game folder " + folder;
    return "";
}

}  // namespace vexel::app
