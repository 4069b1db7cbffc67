// The console a desktop program was started from, or else a message box, for its reports
// (starting_console.h).
#include "app/starting_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/windows/utf16.h"

namespace vexel::app {

namespace {

bool unseen = false;  // standard error goes to a file of its own, shown at a failure

// A standard handle the program was given: a console, a file or a pipe.
bool given(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The C library's stream of a desktop program leads nowhere and cannot be reopened by
// every C library (Wine's refuses a stream that never had a file): it takes the place of
// a stream opened on the console, the way Microsoft gives for its C library, and writes
// at once, so that its lines are there before the console's prompt comes back.
void onConsole(std::FILE* stream, DWORD which) {
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    const int number = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(console), _O_TEXT);
    std::FILE* opened = number < 0 ? nullptr : ::_fdopen(number, "w");
    if (opened == nullptr) {
        if (number < 0) ::CloseHandle(console);
        return;
    }
    *stream = *opened;
    std::setvbuf(stream, nullptr, _IONBF, 0);
    ::SetStdHandle(which, console);
}

// Standard error into a temporary file that Windows deletes when the program ends.
void keepUnseen() {
    std::wstring folder(MAX_PATH + 1, L'\0'), name(MAX_PATH + 1, L'\0');
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder.c_str(), L"vxl", 0, name.data()) == 0) return;
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ::DeleteFileW(name.c_str());
        return;
    }
    const int number = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_BINARY);
    std::FILE* opened = number < 0 ? nullptr : ::_fdopen(number, "w+b");
    if (opened == nullptr) {
        if (number < 0) ::CloseHandle(file);
        return;
    }
    *stderr = *opened;
    unseen = true;
}

}  // namespace

void reportToStartingConsole() {
    const bool output = given(STD_OUTPUT_HANDLE), errors = given(STD_ERROR_HANDLE);
    if (output && errors) return;
    if (::AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
        if (!errors) keepUnseen();
        return;
    }
    if (!output) onConsole(stdout, STD_OUTPUT_HANDLE);
    if (!errors) onConsole(stderr, STD_ERROR_HANDLE);
}

void showUnseenReports(int code) {
    if (!unseen || code == 0) return;
    std::fflush(stderr);
    std::rewind(stderr);
    std::string text;
    char part[4096];
    for (std::size_t got; (got = std::fread(part, 1, sizeof part, stderr)) > 0;) text.append(part, got);
    if (!text.empty()) ::MessageBoxW(nullptr, windows::utf16(text).c_str(), L"Vexel", MB_OK | MB_ICONERROR);
}

// Kept reports go to a file: never a terminal.
bool reportsReachATerminal() { return !unseen && ::_isatty(::_fileno(stderr)) != 0; }

}  // namespace vexel::app
