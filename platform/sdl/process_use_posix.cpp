/*
 * Asks getrusage for the process's counters and adds user and system time, whole seconds and
 * microseconds apart, into one figure.
 */
#include "platform/sdl/process_use.h"

#include <sys/resource.h>

namespace vexel::platform {

ProcessUse processUse() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
            usage.ru_maxrss};
}

}  // namespace vexel::platform
