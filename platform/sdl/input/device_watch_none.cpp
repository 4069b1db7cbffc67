// Systems without netlink and inotify: no notice of devices; SDL is asked now and then.

#include "platform/sdl/input/device_watch.h"

namespace vexel::platform {

DeviceWatch::DeviceWatch(const std::vector<std::string>& folders, bool) : folders_(folders) {}

DeviceWatch::~DeviceWatch() = default;

void DeviceWatch::add(int) {}

bool DeviceWatch::drain() { return false; }

}  // namespace vexel::platform
