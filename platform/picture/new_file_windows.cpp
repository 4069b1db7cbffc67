// CREATE_NEW never opens a file through a link or junction standing at its name.
#include "platform/picture/new_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/windows/utf16.h"

namespace vexel::platform {

std::FILE* createNewFile(const std::string& path) {
    const std::wstring name = windows::utf16(path);
    // Share mode 0 keeps others from opening the file until it is closed.
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Callers read errno, which CreateFileW does not set; writeScreenPngAsNew tells a taken
        // name by EEXIST.
        errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST
                : error == ERROR_ACCESS_DENIED                               ? EACCES
                : error == ERROR_PATH_NOT_FOUND                              ? ENOENT
                                                                             : EIO;
        return nullptr;
    }
    // Ownership moves along: once this succeeds the descriptor owns the handle, and after _fdopen
    // the stream owns the descriptor. Each failure therefore closes only the current owner, and
    // does so before the delete, which an unshared open handle would block.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(handle);
    std::FILE* file = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
    if (file == nullptr) {
        if (fd >= 0) ::_close(fd);
        ::DeleteFileW(name.c_str());
    }
    return file;
}

void removeNewFile(const std::string& path) { ::DeleteFileW(windows::utf16(path).c_str()); }

}  // namespace vexel::platform
