// The disk as Windows gives it. A file is read through a handle that lets others read and
// replace it meanwhile; the temporary is created exclusively (CREATE_NEW, which never
// opens a file through a link or junction standing at its name) and shared with no one
// while it is written, then moved over the old file (MoveFileExW, replacing it, tried
// again for a moment while a reader holds the old one); the folder's lock is a mutex
// named after the folder, which Windows lets go when its holder ends, however it ends.
// Names are UTF-8, as everywhere in the game.
#include "files/access/disk_io.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <thread>

#include "files/access/disk_files.h"
#include "platform/windows/utf16.h"

namespace vexel::disk {

namespace {

// A handle closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Closed now; false when closing failed (a write the disk did not take).
    bool close() {
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool regularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != 0 &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool writeAll(HANDLE file, std::string_view contents) {
    while (!contents.empty()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 20));
        DWORD written = 0;
        if (::WriteFile(file, contents.data(), part, &written, nullptr) == 0 || written == 0) return false;
        contents.remove_prefix(written);
    }
    return true;
}

// An existing file that is no regular file or that was made read-only is not replaced.
bool replaceable(const std::wstring& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The temporary: the target's name and the writer's mark, its X's made letters or digits
// that no other file has.
std::wstring createTemporary(const std::string& target, HANDLE& file) {
    static constexpr char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string_view suffix = temporarySuffix;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + std::string(suffix.substr(0, suffix.size() - temporaryUniqueLength));
        for (std::size_t i = 0; i < temporaryUniqueLength; ++i) name += characters[random() % (sizeof characters - 1)];
        const std::wstring temporary = windows::utf16(name);
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return temporary;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    file = INVALID_HANDLE_VALUE;
    return {};
}

// A reader of the old file (another copy of the game showing the table) keeps Windows
// from replacing it while its handle is open, although it lets the file be deleted: the
// move is tried again for up to a second, as long as that is why it failed.
bool moveOver(const std::wstring& temporary, const std::wstring& target, bool sync) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync ? MOVEFILE_WRITE_THROUGH : 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(), flags) != 0) return true;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class FolderLockHeld final : public FileAccess::Lock {
public:
    explicit FolderLockHeld(HANDLE mutex) : mutex_(mutex) {}
    ~FolderLockHeld() override {
        if (mutex_ == nullptr) return;
        ::ReleaseMutex(mutex_);
        ::CloseHandle(mutex_);
    }
    FolderLockHeld(const FolderLockHeld&) = delete;
    FolderLockHeld& operator=(const FolderLockHeld&) = delete;

private:
    HANDLE mutex_;
};

// The mutex's name: the folder's full path, in lower case, as a digest (a mutex's name
// takes no backslash of its own).
std::wstring mutexNameFor(const std::string& name) {
    const std::wstring file = windows::utf16(name.empty() ? "." : name);
    std::wstring full(MAX_PATH * 8, L'\0');
    wchar_t* part = nullptr;
    const DWORD length = ::GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), &part);
    full.resize(length < full.size() ? (part != nullptr ? static_cast<std::size_t>(part - full.data()) : length) : 0);
    ::CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const wchar_t c : full) digest = (digest ^ static_cast<std::uint16_t>(c)) * 0x100000001b3ULL;
    wchar_t text[40];
    ::wsprintfW(text, L"Local\\vexel-folder-%08lx%08lx", static_cast<unsigned long>(digest >> 32),
                static_cast<unsigned long>(digest & 0xffffffffu));
    return text;
}

}  // namespace

TextFile readRegular(std::string_view name, std::size_t limit) {
    TextFile file;
    const DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Handle handle(::CreateFileW(windows::utf16(name).c_str(), GENERIC_READ, shared, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid() || !regularFile(handle.get())) return file;
    std::string& contents = file.contents;
    // Room for the file as large as it is now, up to the limit, and one byte more, which
    // tells a file that is longer (or grew meanwhile: then read on in larger parts), so
    // a small file costs no more than its size.
    LARGE_INTEGER size{};
    const std::size_t now = ::GetFileSizeEx(handle.get(), &size) != 0 && size.QuadPart > 0
                                ? static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart, LONGLONG{1} << 40))
                                : 0;
    contents.resize(std::min(now, limit) + 1);
    std::size_t got = 0;
    while (got <= limit) {
        if (got == contents.size()) contents.resize(std::min(2 * got, limit + 1));
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(contents.size() - got, 1u << 20));
        DWORD part = 0;
        if (::ReadFile(handle.get(), contents.data() + got, want, &part, nullptr) == 0 || part == 0) break;
        got += part;
    }
    file.cut = got > limit;
    contents.resize(std::min(got, limit));
    return file;
}

bool replaceWhole(std::string_view name, std::string_view contents, bool sync) {
    const std::string target(name);
    const std::wstring wideTarget = windows::utf16(target);
    if (!replaceable(wideTarget)) return false;
    HANDLE created = INVALID_HANDLE_VALUE;
    const std::wstring temporary = createTemporary(target, created);
    Handle file(created);
    if (!file.valid()) return false;
    const bool written = writeAll(file.get(), contents) && (!sync || ::FlushFileBuffers(file.get()) != 0);
    if (!file.close() || !written || !moveOver(temporary, wideTarget, sync)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<FileAccess::Lock> lockFolderOf(const std::string& name) {
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexNameFor(name).c_str());
    if (mutex == nullptr) return std::make_unique<FolderLockHeld>(nullptr);
    const DWORD waited = ::WaitForSingleObject(mutex, 1000);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return std::make_unique<FolderLockHeld>(mutex);
    ::CloseHandle(mutex);
    return nullptr;
}

// A writer holds its temporary shared with no one, so the temporary cannot be opened
// while it is written.
bool removeIfStale(const std::string& path, long seconds) {
    Handle file(::CreateFileW(windows::utf16(path).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid() || !regularFile(file.get())) return false;
    FILETIME written{}, now{};
    ::GetFileTime(file.get(), nullptr, nullptr, &written);
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](FILETIME time) { return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
    if (ticks(written) + static_cast<std::uint64_t>(seconds) * 10'000'000ULL >= ticks(now)) return false;
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Windows keeps no write permission in a file's attributes but read-only, and none at all
// for a folder: whether a folder takes a file, folderTakes tells.
bool mayWrite(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(windows::utf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_READONLY) == 0);
}

bool folderTakes(const std::string& name) {
    HANDLE made = INVALID_HANDLE_VALUE;
    const std::wstring temporary = createTemporary(name, made);
    Handle file(made);
    if (!file.valid()) return false;
    file.close();
    ::DeleteFileW(temporary.c_str());
    return true;
}

}  // namespace vexel::disk
