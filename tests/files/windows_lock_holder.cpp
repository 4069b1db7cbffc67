// Another copy of the game, as far as the folder's lock goes: takes the lock of the folder
// that holds FILE and ends without letting it go, as a killed copy would. Without
// MILLIS it says by its exit code whether it had the lock (0, or 1 when refused); with
// MILLIS it writes "held" on standard output once it has it, and ends MILLIS later.
//   windows_lock_holder FILE [MILLIS]

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "files/access/disk_files.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    auto lock = vexel::DiskFiles().lockFolder(argv[1]);
    const bool had = lock != nullptr;
    lock.release();  // never let go: the process's end must do it
    if (argc == 3 && had) {
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        ::Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    }
    ::ExitProcess(had ? 0 : 1);
}
