// Talks to the game's window the way a desktop would, for the reliability scripts.
//   x11_helper close WINDOW                    asks the window to close (WM_DELETE_WINDOW)
//   x11_helper storm WINDOW SECONDS RATE SEED  types RATE random play keys a second

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace {

int closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

void sendKey(Display* display, Window window, KeySym symbol) {
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, symbol);
    key.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
}

// Play keys only: no Enter or Escape, so the storm never leaves the game by itself.
int storm(Display* display, Window window, double seconds, int rate, unsigned seed) {
    const KeySym keys[] = {XK_Left, XK_Right, XK_Up, XK_Down, XK_space, XK_g, XK_s, XK_a, XK_q, XK_Home, XK_Delete};
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof keys / sizeof keys[0] - 1);
    const auto start = std::chrono::steady_clock::now();
    long sent = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        for (int i = 0; i < rate / 100; ++i, ++sent) sendKey(display, window, keys[pick(random)]);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("%ld keys sent\n", sent);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_helper close WINDOW | storm WINDOW SECONDS RATE SEED\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_helper: no display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    int result = 2;
    if (std::strcmp(argv[1], "close") == 0) result = closeWindow(display, window);
    if (std::strcmp(argv[1], "storm") == 0 && argc == 6)
        result = storm(display, window, std::atof(argv[3]), std::atoi(argv[4]), static_cast<unsigned>(std::atoi(argv[5])));
    XCloseDisplay(display);
    return result;
}
