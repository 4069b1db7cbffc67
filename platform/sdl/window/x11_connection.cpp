// The SDL backend on X11: SDL's display connection taken for the window's drawing and
// for the passes' waiting, and the window placed by the program when no window manager
// runs. A build without X11 has no_x11_connection.cpp instead.

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <array>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_system.h"

namespace vexel::platform {

// The display connection beneath the window, waited on directly and drawn through;
// without one (another video driver) SDL's window surface is drawn instead.
void SdlBackend::useDisplayConnection() {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window_.get(), &system) && system.subsystem == SDL_SYSWM_X11)
        x11Display_ = system.info.x11.display, x11Window_ = system.info.x11.window;
    if (x11Display_ != nullptr) x11Drawing_.emplace(x11Display_, x11Window_);
}

// On X11 the program polls the connection itself, to the microsecond; SDL's own timed
// wait is left alone there, because it asks another connection of SDL's to wake the
// window, and a wake-up that reaches the display after the window has gone ends the
// program with an X error. False when there is no connection to wait on.
bool SdlBackend::waitOnDisplayConnection(std::uint64_t until, std::uint64_t now) {
    if (x11Display_ == nullptr) return false;
    // Drawing waits for the display's replies, and events that came meanwhile wait in the
    // X library's queues, where they would not wake the poll. So after drawing the queues
    // are asked first, which also sends what is still buffered; SDL's own look at the
    // events leaves them empty and its requests sent.
    const bool ask = repliesRead_;
    repliesRead_ = false;
    if (ask && XEventsQueued(x11Display_, QueuedAfterFlush) > 0) {
        displaySpoke_ = true;
        return true;
    }
    if (pads_.nextLook() != 0) {
        until = until == 0 ? pads_.nextLook() : std::min(until, pads_.nextLook());
        if (until <= now) return true;
    }
    // The display's connection, a quit signal's wake-up, and the devices' notices while
    // SDL is to see new pads.
    std::array<pollfd, 4> waited{pollfd{ConnectionNumber(x11Display_), POLLIN, 0},
                                 pollfd{sdl_system::quitSignalDescriptor(), POLLIN, 0}};
    std::size_t count = 2;
    if (pads_.supported())
        for (std::size_t i = 0; i < pads_.watch().count(); ++i)
            waited[count++] = {pads_.watch().descriptors()[i], POLLIN, 0};
    const timespec left{static_cast<time_t>((until - now) / 1'000'000), static_cast<long>((until - now) % 1'000'000 * 1000)};
    // Anything but a wait that ran out (input, an error, a signal SDL turns into a quit)
    // has SDL look at its events.
    const int woken = ppoll(waited.data(), count, until == 0 ? nullptr : &left, nullptr);
    if (woken < 0 || waited[0].revents != 0) displaySpoke_ = true;
    if (waited[1].revents != 0) {
        sdl_system::quitSignalSeen();
        displaySpoke_ = true;
    }
    if (std::any_of(waited.begin() + 2, waited.begin() + static_cast<std::ptrdiff_t>(count),
                    [](const pollfd& notice) { return notice.revents != 0; }))
        pads_.devicesChanged(nowMicros());
    return true;
}

// Without a window manager nobody carries out a full-screen wish on X11, yet SDL takes
// the window for the size it asked for and hands out a surface of that size: the
// picture would be placed for a window that is not there, off centre and cut. There the
// program moves the window itself: over the whole display, and back to where it was
// when it leaves full screen. A window manager (one that says so on the root window, as
// they all do) is left to do it.
void SdlBackend::placeWithoutManager(bool full) {
    if (x11Display_ == nullptr || windowManagerRuns()) return;
    SDL_Rect place = windowedPlace_;
    if (full) {
        XWindowAttributes real{};
        if (XGetWindowAttributes(x11Display_, x11Window_, &real) == 0) return;
        windowedPlace_ = {real.x, real.y, real.width, real.height};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_.get()), &place) != 0) return;
    }
    if (place.w <= 0 || place.h <= 0) return;
    XMoveResizeWindow(x11Display_, x11Window_, place.x, place.y, static_cast<unsigned>(place.w), static_cast<unsigned>(place.h));
    XFlush(x11Display_);
}

bool SdlBackend::windowManagerRuns() const {
    const Atom check = XInternAtom(x11Display_, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(x11Display_, DefaultRootWindow(x11Display_), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &left, &value) == Success && items > 0;
    if (value != nullptr) XFree(value);
    return found;
}

}  // namespace vexel::platform
