#pragma once
// What the program has taken of the machine so far, as the system counts it
// (process_use_posix.cpp, process_use_windows.cpp).

namespace vexel::platform {

struct ProcessUse {
    double processorSeconds = 0;  // user and system time of the whole process
    long peakResidentKb = 0;      // the most memory it has held at once
};

ProcessUse processUse();

}  // namespace vexel::platform
