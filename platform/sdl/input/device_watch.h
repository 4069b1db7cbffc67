#pragma once
// Notice of the system's input devices coming and going, so that SDL need be asked about
// pads plugged in only when something changed. SDL finds a new pad by udev's broadcast
// (or, without udev, by a watch on /dev/input), read when SDL is asked for its events;
// the same broadcast and the same folders watched here wake the program's wait, so the
// wait needs no timer for it. Where none of them can be watched (another system, no
// netlink, no inotify) `watching` is false and SDL is asked now and then as before.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vexel::platform {

class DeviceWatch {
public:
    // Watches udev's broadcasts (when `udev`) and the folders given, those that exist.
    DeviceWatch(const std::vector<std::string>& folders, bool udev);
    // /dev/input (the pads' event nodes) and /dev (hidraw, and /dev/input once it appears).
    DeviceWatch() : DeviceWatch({"/dev/input", "/dev"}, true) {}
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    bool watching() const { return count_ > 0; }
    // The descriptors to wait on for reading, beside the display's connection.
    const int* descriptors() const { return descriptors_.data(); }
    std::size_t count() const { return count_; }
    // Reads all that waits on them; true when anything came.
    bool drain();

private:
    void add(int descriptor);
    std::array<int, 2> descriptors_{-1, -1};
    std::size_t count_ = 0;
    int inotify_ = -1;
    std::vector<std::string> folders_;
};

}  // namespace vexel::platform
