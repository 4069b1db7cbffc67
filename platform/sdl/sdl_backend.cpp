#include "platform/sdl/sdl_backend.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/desktop.h"
#include "platform/icon.h"
#include "platform/png_file.h"
#include "platform/render.h"
#include "platform/sdl/key_translation.h"
#include "platform/text_screen.h"

namespace vexel::platform {

namespace {

std::runtime_error sdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

bool setInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// One pass of the game's clock.
constexpr std::uint64_t passMicros = 1000;

// How often SDL looks for pads plugged in while none is open.
constexpr std::uint64_t deviceLookMicros = 500'000;

// Room left for the window's frame beside the picture, on every side: its title bar
// above, its borders left, right and below.
constexpr int frameMargin = 40;

// The largest whole multiple of the picture that fits the desktop's usable area with the
// window's frame around it.
int startingScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int scale = std::min((usable.w - frameMargin) / screenWidth, (usable.h - frameMargin) / screenHeight);
    return std::max(scale, 1);
}

}  // namespace

// The window's own surface is filled by the processor: the picture is small and changes
// only in places, while a renderer (often OpenGL in software) costs tens of megabytes
// and redraws the whole window for every frame.
//
// Only a real display will do: when the display cannot be reached, SDL would otherwise
// go on to its drivers that show nothing, and the game would run unseen. A driver named
// in SDL_VIDEODRIVER is the user's own choice and is taken as it is.
SdlLibrary::SdlLibrary() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // The window's class on X11 and its application id on Wayland name the desktop
    // entry, so that docks and taskbars group the window under the game's own icon.
    setenv("SDL_VIDEO_X11_WMCLASS", "vexel", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vexel", 0);
    if (!setInEnvironment("SDL_VIDEODRIVER")) {
        const bool x11 = setInEnvironment("DISPLAY"), wayland = setInEnvironment("WAYLAND_DISPLAY");
        if (!x11 && !wayland)
            throw std::runtime_error("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw sdlError("no display to open a window on");
    // The sound card comes and goes with the tones; its comings and goings are no news.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
}

void ArrivedKeys::push(const KeyStroke& key) {
    if (count_ == capacity) return;
    keys_[(head_ + count_) % capacity] = key;
    ++count_;
}

void ArrivedKeys::release(std::uint64_t upTo) {
    while (count_ > 0 && keys_[head_].arrivalMicros <= upTo) {
        keyBuffer.push(keys_[head_]);
        head_ = (head_ + 1) % capacity;
        --count_;
    }
}

SdlBackend::SdlBackend() : picture_(screenWidth * screenHeight, 0xFF000000u) {
    const int scale = startingScale();
    window_.reset(SDL_CreateWindow("Vexel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                                   screenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw sdlError("cannot open a window");
    SDL_SetWindowMinimumSize(window_.get(), screenWidth / 2, screenHeight / 2);
    showIcon();
    if (SDL_GetWindowSurface(window_.get()) == nullptr) throw sdlError("cannot draw into the window");
    shown_.emplace(window_.get());
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window_.get(), &system) && system.subsystem == SDL_SYSWM_X11)
        x11Display_ = system.info.x11.display, x11Window_ = system.info.x11.window;
    if (x11Display_ != nullptr) {
        smallUpdates_.emplace(x11Display_, x11Window_);
        shown_->sendSmallChangesBy(&*smallUpdates_);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshMicros_ = 1'000'000 / mode.refresh_rate;
    SDL_StartTextInput();
    if (RunStats::wanted()) stats_ = std::make_unique<RunStats>();
}

// The icon that taskbars and window lists show, drawn at 64 x 64.
void SdlBackend::showIcon() {
    constexpr int size = 64;
    std::vector<std::uint32_t> pixels = drawIcon(size);
    SdlSurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888));
    if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
}

std::uint64_t SdlBackend::nowMicros() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
}

// A pass that must wait shows what changed and sleeps on the display connection. While no
// tone sounds and no key waits for its pass, the sleep runs on to the next frame, and the
// passes in between follow in a burst when it ends: nobody can see or hear them, every
// key still enters the key buffer at the pass of its arrival, and a key wakes the program
// at once.
void SdlBackend::sleepUntil(std::uint64_t deadline) {
    std::uint64_t now = nowMicros();
    if (now < deadline) {
        const bool seen = toneSounding_ || !arrived_.empty();  // a tone, or a key for a pass to come
        const std::uint64_t wake = seen ? deadline : std::max(deadline, lastWake_ + refreshMicros_);
        for (;;) {
            takeEvents();
            tendWindow(now);
            now = nowMicros();
            // A key ends the wait at once; the pass may run up to a millisecond early, so
            // the key is shown without waiting for its pass's deadline.
            if (now >= wake || (!arrived_.empty() && deadline <= now + passMicros)) break;
            std::uint64_t until = wake;
            if (screenChanged()) until = std::min(until, std::max(deadline, lastPresent_ + refreshMicros_));
            waitForEvents(until, until <= deadline);
            now = nowMicros();
        }
        lastWake_ = now;
    }
    currentDeadline_ = deadline;
    arrived_.release(deadline);
    notePass(deadline);
}

void SdlBackend::pollEvents() { arrived_.release(currentDeadline_); }

// Nothing wakes the program while it waits for a key but the key, the window, a frame
// that is due, or the end of a sound.
void SdlBackend::waitForKey() {
    for (;;) {
        takeEvents();
        const std::uint64_t now = nowMicros();
        arrived_.release(now);
        if (keyBuffer.waiting()) return;
        tendWindow(now);
        std::uint64_t until = audio_.closeIfSilent(now);
        if (screenChanged()) {
            const std::uint64_t due = lastPresent_ + refreshMicros_;
            until = until == 0 ? due : std::min(until, due);
        }
        waitForEvents(until, false);
    }
}

// On X11 SDL is asked only when the connection had something to say: every look costs
// SDL several reads of the connection, and a wait that ran out has brought nothing.
// The pads are not on that connection: SDL reads them, and sees new ones, when asked,
// every frame while a pad is open and twice a second otherwise.
void SdlBackend::takeEvents() {
    const std::uint64_t now = nowMicros();
    if (displaySpoke_ || x11Display_ == nullptr || (pads_.supported() && now >= nextDeviceLook_)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        displaySpoke_ = false;
        nextDeviceLook_ = now + (pads_.anyOpen() ? refreshMicros_ : deviceLookMicros);
    }
    applyFullScreenWish();
}

// Blocks on the display connection until an event comes or the time is reached (0: no
// time). On X11 the program polls the connection itself, to the microsecond; SDL's own
// timed wait is left alone there, because it asks another connection of SDL's to wake
// the window, and a wake-up that reaches the display after the window has gone ends the
// program with an X error. SDL's queue is always empty here: takeEvents has drained it.
void SdlBackend::waitForEvents(std::uint64_t until, bool precise) {
    const std::uint64_t now = nowMicros();
    if (until != 0 && until <= now) return;
    if (x11Display_ != nullptr) {
        // Drawing waits for the display's replies, and events that came meanwhile wait
        // in the X library's queues, where they would not wake the poll. So after drawing
        // the queues are asked first, which also sends what is still buffered; SDL's own
        // look at the events leaves them empty and its requests sent.
        const bool ask = repliesRead_;
        repliesRead_ = false;
        if (ask && XEventsQueued(x11Display_, QueuedAfterFlush) > 0) {
            displaySpoke_ = true;
            return;
        }
        if (pads_.supported()) {
            until = until == 0 ? nextDeviceLook_ : std::min(until, nextDeviceLook_);
            if (until <= now) return;
        }
        pollfd display{ConnectionNumber(x11Display_), POLLIN, 0};
        const timespec left{static_cast<time_t>((until - now) / 1'000'000),
                            static_cast<long>((until - now) % 1'000'000 * 1000)};
        // Anything but a wait that ran out (input, an error, a signal SDL turns into a
        // quit) has SDL look at its events.
        if (ppoll(&display, 1, until == 0 ? nullptr : &left, nullptr) != 0) displaySpoke_ = true;
        return;
    }
    SDL_Event event;
    if (until == 0) {
        if (SDL_WaitEvent(&event)) handle(event);
        return;
    }
    const std::uint64_t left = until - now;
    if (precise && left < 1000) {
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(until));
        return;
    }
    const auto millis = static_cast<int>(precise ? left / 1000 : (left + 999) / 1000);
    if (SDL_WaitEventTimeout(&event, millis)) handle(event);
}

void SdlBackend::tendWindow(std::uint64_t now) {
    if (screenChanged() && now >= lastPresent_ + refreshMicros_) present(now);
    audio_.closeIfSilent(now);
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw ProgramClosed{};
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: pads_.handle(event.cdevice); break;
    case SDL_CONTROLLERBUTTONDOWN: handlePadButton(event.cbutton); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) droppingRepeats_ = true;
        shown_->invalidate();
        windowDirty_ = true;
        break;
    default: break;
    }
}

void SdlBackend::handleKeyDown(const SDL_KeyboardEvent& key) {
    if (key.repeat && droppingRepeats_) {
        dropNextText_ = true;
        return;
    }
    if (!key.repeat) droppingRepeats_ = false;
    dropNextText_ = false;
    if (key.keysym.sym == SDLK_F12) {
        if (!key.repeat) savePicture();
        return;
    }
    if (isFullScreenToggle(key.keysym)) {
        if (!key.repeat) fullScreenWish_ = !fullScreenWish_;
        return;
    }
    if (auto stroke = classicKey(key.keysym)) {
        stroke->arrivalMicros = nowMicros();
        arrived_.push(*stroke);
    }
}

void SdlBackend::handlePadButton(const SDL_ControllerButtonEvent& button) {
    if (auto stroke = padKey(static_cast<SDL_GameControllerButton>(button.button))) {
        stroke->arrivalMicros = nowMicros();
        arrived_.push(*stroke);
    }
}

void SdlBackend::handleText(const char* utf8) {
    if (dropNextText_) {
        dropNextText_ = false;
        return;
    }
    for (char character : cp437FromUtf8(utf8)) arrived_.push({static_cast<std::uint8_t>(character), 0, nowMicros()});
}

// F12 keeps the picture as the game drew it, 640 x 480, in the game folder under a name
// of its own: vexel-DATE-TIME.png, with a number added when that name is taken. The
// screen shows nothing of it; only a failure is said, on standard error.
void SdlBackend::savePicture() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "vexel-%Y%m%d-%H%M%S", &local);
    std::string name = std::string(stamp) + ".png";
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name)); ++n)
        name = std::string(stamp) + "-" + std::to_string(n) + ".png";
    try {
        writeScreenPng(name);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "vexel: the picture could not be saved: %s\n", error.what());
    }
}

// Toggles are gathered while the events are taken and the last wish is carried out once,
// against the window's real state, so a storm of them costs one switch at most.
void SdlBackend::applyFullScreenWish() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full == fullScreenWish_) return;
    SDL_SetWindowFullscreen(window_.get(), fullScreenWish_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    repliesRead_ = true;
    placeWithoutManager(fullScreenWish_);
    shown_->invalidate();
    windowDirty_ = true;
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

bool SdlBackend::screenChanged() const {
    const bool graphics = graphicsShown;
    const std::uint64_t generation = graphics ? framebuffer.generation() : textScreen.generation();
    return windowDirty_ || graphics != shownGraphics_ || generation != shownGeneration_;
}

// Only what changed since the last frame is converted and sent; the text screen, and the
// page after a switch between the two, go whole.
void SdlBackend::present(std::uint64_t now) {
    const bool graphics = graphicsShown;
    framebuffer.takeChanges(changes_);
    if (graphics != shownGraphics_ || !graphics) {
        changes_.fill({0, screenWidth - 1});
        shown_->invalidate();
    }
    if (graphics) {
        for (int y = 0; y < screenHeight; ++y)
            if (!changes_[y].empty()) renderGraphicsSpan(picture_, y, changes_[y].left, changes_[y].right);
    } else {
        renderText(picture_, true);
    }
    if (shown_->show(picture_, changes_)) repliesRead_ = true;
    shownGraphics_ = graphics;
    shownGeneration_ = graphics ? framebuffer.generation() : textScreen.generation();
    windowDirty_ = false;
    lastPresent_ = now;
    if (!stats_) return;
    stats_->frame(now);
    stats_->firstFrame(nowMicros());
    if (const auto key = keyBuffer.takeReadTimes(); key.arrival != 0 && key.read != 0)
        stats_->keyShown(nowMicros() - key.read, nowMicros() - key.arrival);
}

void SdlBackend::startTone(unsigned hertz) {
    tone_.start(hertz);
    toneSounding_ = true;
    audio_.toneStarted();
}

// The device keeps running a little after the tone stops, for the fade-out.
void SdlBackend::stopTone() {
    tone_.stop();
    toneSounding_ = false;
    audio_.toneStopped(nowMicros());
}

void SdlBackend::notePass(std::uint64_t deadline) {
    if (!stats_) return;
    const std::uint64_t now = nowMicros();
    if (deadline == lastDeadline_ + passMicros && lastPassEnd_ != 0) stats_->pass(now - lastPassEnd_);
    lastDeadline_ = deadline;
    lastPassEnd_ = now;
}

void SdlBackend::printStats(const std::string& gameFigures) {
    if (stats_) stats_->print(stderr, nowMicros(), gameFigures);
}

// The time of day of the pass being run: a pass that runs late, in a burst, reads the
// time at which it was due, so the passes counted in a second of the clock stay exact.
TimeOfDay SdlBackend::timeOfDay() {
    const std::uint64_t now = nowMicros();
    const auto lag = std::chrono::microseconds(now > currentDeadline_ && currentDeadline_ != 0 ? now - currentDeadline_ : 0);
    const auto time = std::chrono::system_clock::now() - lag;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
            static_cast<std::uint16_t>(local.tm_sec), static_cast<std::uint16_t>(millis / 10)};
}

std::uint64_t SdlBackend::randomSeed() {
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int runInWindow(void (*program)(), std::string (*gameFigures)()) {
    std::unique_ptr<SdlBackend> window;
    try {
        window = std::make_unique<SdlBackend>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexel: %s\n", error.what());
        return 1;
    }
    BackendScope scope(*window);
    const int exitCode = runProgram(program);
    window->printStats(gameFigures ? gameFigures() : std::string());
    return exitCode;
}

}  // namespace vexel::platform
