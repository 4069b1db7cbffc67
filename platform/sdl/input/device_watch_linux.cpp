#include "platform/sdl/input/device_watch.h"

#include <linux/netlink.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vexel::platform {

namespace {

// The netlink group udev broadcasts on once its rules have run (1 is the kernel's own,
// sent before udev has set a new node's permissions): the one SDL listens to.
constexpr unsigned udevGroup = 2;
// What SDL's own watch on /dev/input asks for: a node made, removed, renamed, or its
// permissions changed (udev opens a new node to the user after it was made).
constexpr std::uint32_t nodeChanges = IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB;

int udevBroadcasts() {
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (socket < 0) return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = udevGroup;
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return socket;
    close(socket);
    return -1;
}

// Reads until nothing is left; a socket whose queue overflowed says so once, and that
// too is news.
bool readAll(int descriptor) {
    char buffer[8192];
    bool any = false;
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == ENOBUFS))
            any = true;
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return any;
    }
}

}  // namespace

DeviceWatch::DeviceWatch(const std::vector<std::string>& folders, bool udev) : folders_(folders) {
    if (udev) add(udevBroadcasts());
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    bool watched = false;
    for (const std::string& folder : folders_)
        if (inotify_ >= 0 && inotify_add_watch(inotify_, folder.c_str(), nodeChanges) >= 0) watched = true;
    if (watched)
        add(inotify_);
    else if (inotify_ >= 0)
        close(inotify_), inotify_ = -1;
}

DeviceWatch::~DeviceWatch() {
    for (std::size_t i = 0; i < count_; ++i) close(descriptors_[i]);
}

void DeviceWatch::add(int descriptor) {
    if (descriptor >= 0) descriptors_[count_++] = descriptor;
}

bool DeviceWatch::drain() {
    bool any = false;
    for (std::size_t i = 0; i < count_; ++i) any = readAll(descriptors_[i]) || any;
    // A folder that did not exist yet (/dev/input before the first input device) is
    // watched from the change that made it on; a folder watched already keeps its watch.
    if (any && inotify_ >= 0)
        for (const std::string& folder : folders_) inotify_add_watch(inotify_, folder.c_str(), nodeChanges);
    return any;
}

}  // namespace vexel::platform
