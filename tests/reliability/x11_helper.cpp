// Talks to the game's window the way a desktop would, for the reliability scripts and the
// benchmarks.
//   x11_helper close WINDOW                    asks the window to close (WM_DELETE_WINDOW)
//   x11_helper storm WINDOW SECONDS RATE SEED  types RATE random play keys a second
//   x11_helper window-storm WINDOW COUNT       sends COUNT pairs of F11 presses and COUNT
//                                              resizes, ending at 800 x 600
//   x11_helper latency WINDOW KEYS X Y W H     presses Left and Right in turn through XTEST,
//                                              as a keyboard would, and times each press to
//                                              the first drawing that changes the window's
//                                              rectangle
//   x11_helper watch WINDOW SECONDS X Y W H    prints the times between changes of the
//                                              window's rectangle
//   x11_helper seen WINDOW X Y RRGGBB SECONDS  waits for the window's pixel to take the
//                                              colour and then to lose it, within SECONDS;
//                                              prints how long each took (a note that
//                                              comes and goes by itself)
//   x11_helper start NAME PROGRAM [ARGUMENT...] starts the program and prints the time
//                                              from its start to the first picture (the
//                                              first drawing that leaves its window, named
//                                              NAME, not all black); then ends it

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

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

// Each press and release gets a time of its own, 10 ms after the one before: SDL takes a
// release and a press at the same time for the keyboard's own repeat.
void sendKey(Display* display, Window window, KeySym symbol) {
    static Time clock = 1000;
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, symbol);
    key.type = KeyPress;
    key.time = clock += 10;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    key.time = clock += 10;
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

// Full-screen toggles (F11) and resizes in a storm, as fast as the display takes them;
// an even number of toggles, so the window's last wish is to be a window.
int windowStorm(Display* display, Window window, int count) {
    for (int i = 0; i < count; ++i) {
        sendKey(display, window, XK_F11);
        sendKey(display, window, XK_F11);
        XResizeWindow(display, window, static_cast<unsigned>(320 + (i * 37) % 900), static_cast<unsigned>(240 + (i * 53) % 700));
        if (i % 50 == 0) XSync(display, False);
    }
    XResizeWindow(display, window, 800, 600);
    XSync(display, False);
    std::printf("%d toggles and %d resizes sent\n", 2 * count, count + 1);
    return 0;
}

struct Area {
    int x, y, width, height;
};

// The rectangle's pixels as the display has them now, through shared memory where the
// display offers it, so that looking costs the display little beside the program.
class Grabber {
public:
    Grabber(Display* display, Window window, const Area& area) : display_(display), window_(window), area_(area) {
        if (!XShmQueryExtension(display)) return;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                 &info_, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
        if (!image_) return;
        info_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line * image_->height), IPC_CREAT | 0600);
        info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        info_.readOnly = False;
        XShmAttach(display, &info_);
        XSync(display, False);
        shmctl(info_.shmid, IPC_RMID, nullptr);
    }
    ~Grabber() {
        if (!image_) return;
        XShmDetach(display_, &info_);
        XDestroyImage(image_);
        shmdt(info_.shmaddr);
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    // Whether the rectangle differs from what `before` holds; without copying when the
    // display shares its memory.
    bool differs(const std::vector<char>& before) {
        if (image_ && XShmGetImage(display_, window_, image_, area_.x, area_.y, AllPlanes))
            return before.size() != bytes() || std::memcmp(before.data(), image_->data, bytes()) != 0;
        return grab() != before;
    }

    std::vector<char> grab() {
        if (image_ && XShmGetImage(display_, window_, image_, area_.x, area_.y, AllPlanes))
            return {image_->data, image_->data + bytes()};
        XImage* image = XGetImage(display_, window_, area_.x, area_.y, static_cast<unsigned>(area_.width),
                                  static_cast<unsigned>(area_.height), AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
        return pixels;
    }

private:
    std::size_t bytes() const { return static_cast<std::size_t>(image_->bytes_per_line * image_->height); }

    Display* display_;
    Window window_;
    Area area_;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
};

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void printPercentiles(const char* what, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    auto at = [&](double share) { return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))]; };
    std::printf("%s: %zu, median %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms\n", what, values.size(), at(0.5),
                at(0.95), at(0.99), values.back());
}

// Blocks until the display reports drawing into the window, or until `limit` has passed
// since `start`; true when it did.
bool waitForDrawing(Display* display, int damageBase, std::chrono::steady_clock::time_point start, double limit) {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageBase + XDamageNotify) return true;
        }
        const double left = limit - millisSince(start);
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left) + 1);
    }
}

// The pointer goes into the window, so that the keyboard's keys go there as they would
// from a person's keyboard; each press waits a while after the last change, as a player.
// The display reports every drawing into the window (the DAMAGE extension), so the time
// of a change is known when it happens, without looking at the window over and over;
// each report is checked against the rectangle's pixels, and one that changed none of
// them is not counted.
int latency(Display* display, Window window, int keys, const Area& area) {
    int damageBase = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageBase, &damageError)) {
        std::fprintf(stderr, "x11_helper: the display reports no drawing (no DAMAGE extension)\n");
        return 1;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XWarpPointer(display, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(150, 350);
    std::vector<double> times;
    int timedOut = 0;
    Grabber screen(display, window, area);
    for (int i = 0; i < keys; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        const std::vector<char> before = screen.grab();
        XDamageSubtract(display, damage, None, None);
        XSync(display, True);  // reports of earlier drawing go
        const KeyCode code = XKeysymToKeycode(display, i % 2 == 0 ? XK_Left : XK_Right);
        const auto start = std::chrono::steady_clock::now();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        double changedAt = -1;
        while (changedAt < 0 && waitForDrawing(display, damageBase, start, 500)) {
            const double at = millisSince(start);
            XDamageSubtract(display, damage, None, None);
            if (screen.differs(before)) changedAt = at;
        }
        if (changedAt >= 0)
            times.push_back(changedAt);
        else
            ++timedOut;
    }
    XDamageDestroy(display, damage);
    printPercentiles("key to visible change", times);
    if (timedOut) std::printf("keys without a visible change within 500 ms: %d\n", timedOut);
    return 0;
}

int watch(Display* display, Window window, double seconds, const Area& area) {
    std::vector<double> intervals;
    Grabber screen(display, window, area);
    std::vector<char> last = screen.grab();
    const auto start = std::chrono::steady_clock::now();
    double lastChange = -1;
    while (millisSince(start) < seconds * 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<char> now = screen.grab();
        if (now == last) continue;
        const double at = millisSince(start);
        if (lastChange >= 0) intervals.push_back(at - lastChange);
        lastChange = at;
        last = std::move(now);
    }
    printPercentiles("between changes", intervals);
    return 0;
}

// The window's pixel, 0xRRGGBB; -1 when it cannot be read.
long pixelOf(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

// Looked at every 2 ms: a look costs the display one pixel, so a note shown for a second
// is seen even on a loaded machine.
int seenAndGone(Display* display, Window window, int x, int y, long colour, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    double seen = -1;
    while (millisSince(start) < seconds * 1000) {
        const bool there = pixelOf(display, window, x, y) == colour;
        if (seen < 0 && there) seen = millisSince(start);
        if (seen >= 0 && !there) {
            std::printf("seen after %.0f ms, gone %.0f ms later\n", seen, millisSince(start) - seen);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (seen < 0)
        std::printf("never seen\n");
    else
        std::printf("seen after %.0f ms, never gone\n", seen);
    return 1;
}

// The first top-level window of that name that is mapped, or 0.
Window mappedWindowNamed(Display* display, const char* name) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &title) && title != nullptr && std::strcmp(title, name) == 0 &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (title != nullptr) XFree(title);
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool anythingDrawn(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool drawn = false;
    for (int y = 0; y < image->height && !drawn; y += 2)
        for (int x = 0; x < image->width && !drawn; ++x) drawn = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return drawn;
}

// Measured from outside: the program is started, its window looked for as it appears,
// and the window's drawing watched (DAMAGE) until it shows anything.
int startProgram(Display* display, const char* name, char** program) {
    int damageBase = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageBase, &damageError)) return 1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(program[0], program);
        _exit(127);
    }
    Window window = 0;
    while (window == 0 && millisSince(start) < 10000) {
        window = mappedWindowNamed(display, name);
        if (window == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double shown = -1;
    if (window != 0) {
        const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        XSync(display, False);
        // Reported again at the next drawing once what was drawn is taken back.
        XDamageSubtract(display, damage, None, None);
        if (anythingDrawn(display, window)) shown = millisSince(start);
        while (shown < 0 && millisSince(start) < 10000) {
            waitForDrawing(display, damageBase, start, 10000);
            // The drawing's time is when the display reported it, not when the look at
            // the window that follows is done.
            const double drawnAt = millisSince(start);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            XDamageSubtract(display, damage, None, None);
            if (anythingDrawn(display, window)) {
                shown = drawnAt;
                break;
            }
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (shown < 0) {
        std::printf("no picture within 10 s\n");
        return 1;
    }
    std::printf("%.1f\n", shown);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_helper close WINDOW | storm WINDOW SECONDS RATE SEED | window-storm WINDOW COUNT |"
                             " latency WINDOW KEYS X Y W H | watch WINDOW SECONDS X Y W H | seen WINDOW X Y RRGGBB SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_helper: no display\n");
        return 1;
    }
    if (std::strcmp(argv[1], "start") == 0 && argc >= 4) {
        const int result = startProgram(display, argv[2], argv + 3);
        XCloseDisplay(display);
        return result;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    int result = 2;
    if (std::strcmp(argv[1], "close") == 0) result = closeWindow(display, window);
    if (std::strcmp(argv[1], "window-storm") == 0 && argc == 4) result = windowStorm(display, window, std::atoi(argv[3]));
    if (std::strcmp(argv[1], "storm") == 0 && argc == 6)
        result = storm(display, window, std::atof(argv[3]), std::atoi(argv[4]), static_cast<unsigned>(std::atoi(argv[5])));
    if (std::strcmp(argv[1], "seen") == 0 && argc == 7)
        result = seenAndGone(display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::strtol(argv[5], nullptr, 16),
                             std::atof(argv[6]));
    if (argc == 8) {
        const Area area{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
        if (std::strcmp(argv[1], "latency") == 0) result = latency(display, window, std::atoi(argv[3]), area);
        if (std::strcmp(argv[1], "watch") == 0) result = watch(display, window, std::atof(argv[3]), area);
    }
    XCloseDisplay(display);
    return result;
}
