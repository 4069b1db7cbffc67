// The console a desktop program was started from, for its reports (starting_console.h).
#include "app/starting_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace vexel::app {

namespace {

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

}  // namespace

void reportToStartingConsole() {
    const bool output = given(STD_OUTPUT_HANDLE), errors = given(STD_ERROR_HANDLE);
    if ((output && errors) || ::AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
    if (!output) onConsole(stdout, STD_OUTPUT_HANDLE);
    if (!errors) onConsole(stderr, STD_ERROR_HANDLE);
}

}  // namespace vexel::app
