/*
 * Takes processor time and peak working set from two separate Windows calls; one that fails leaves
 * its own figure at zero.
 */
#include "platform/sdl/process_use.h"

#include <windows.h>
#include <psapi.h>

#include <cstdint>

namespace vexel::platform {

namespace {

// A FILETIME span counts hundreds of nanoseconds.
double seconds(FILETIME time) {
    // The two 32-bit halves are joined before scaling: 15,000,000 ticks give 1.5 seconds.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;
}

}  // namespace

ProcessUse processUse() {
    ProcessUse use;
    FILETIME created{}, ended{}, kernel{}, user{};
    if (::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user) != 0)
        use.processorSeconds = seconds(kernel) + seconds(user);
    PROCESS_MEMORY_COUNTERS memory{};
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory) != 0)
        use.peakResidentKb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    return use;
}

}  // namespace vexel::platform
