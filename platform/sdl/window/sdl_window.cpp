// The SDL backend's window: opening it, full screen, the frames that show what changed,
// and the picture kept with F12.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/crt/text_screen.h"
#include "platform/picture/icon.h"
#include "platform/picture/png_file.h"
#include "platform/picture/render.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system/player_folders.h"

namespace vexel::platform {

namespace {

// Room left for the window's frame beside the picture, on every side: its title bar
// above, its borders left, right and below.
constexpr int frameMargin = 40;

// The room for a window on the desktop's usable area with its frame around it; none
// when the display does not say.
std::optional<SDL_Rect> usableRoom() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= frameMargin || usable.h <= frameMargin) return std::nullopt;
    return SDL_Rect{usable.x, usable.y, usable.w - frameMargin, usable.h - frameMargin};
}

}  // namespace

// The window's place: the size its settings keep, shrunk with its shape kept to the
// largest that fits the room when it is larger (a window kept on a larger screen), or the
// largest whole multiple of the picture that fits; centred in the usable area.
SDL_Rect windowPlace(int width, int height, const std::optional<SDL_Rect>& room) {
    if (width <= 0 || height <= 0) {
        const int scale = room ? std::max(1, std::min(room->w / screenWidth, room->h / screenHeight)) : 1;
        width = screenWidth * scale, height = screenHeight * scale;
    } else if (room && (width > room->w || height > room->h)) {
        if (static_cast<long>(width) * room->h <= static_cast<long>(room->w) * height)
            width = static_cast<int>(static_cast<long>(width) * room->h / height), height = room->h;
        else
            height = static_cast<int>(static_cast<long>(height) * room->w / width), width = room->w;
        width = std::max(width, smallestWindowWidth), height = std::max(height, smallestWindowHeight);
    }
    if (!room) return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    return {room->x + (room->w + frameMargin - width) / 2, room->y + (room->h + frameMargin - height) / 2, width, height};
}

namespace {

// The system's reason at the end of a failure's words ("cannot make ...: No space left
// on device"), short enough for a note; the first words where there is none.
std::string reasonOf(const std::string& failure) {
    const std::size_t colon = failure.rfind(": ");
    return colon == std::string::npos ? failure.substr(0, failure.find(' ', failure.find(' ') + 1)) : failure.substr(colon + 2);
}

}  // namespace

// The window where windowPlace puts it; on X11 also the display
// connection beneath it, waited on directly and drawn through (useDisplayConnection);
// elsewhere SDL's window surface.
void SdlBackend::openWindow() {
    const SDL_Rect place = windowPlace(settings_.width, settings_.height, usableRoom());
    window_.reset(SDL_CreateWindow("Vexel", place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw sdlError("cannot open a window");
    SDL_SetWindowMinimumSize(window_.get(), smallestWindowWidth, smallestWindowHeight);
    useDisplayConnection();
    if ((!x11Drawing_ || !x11Drawing_->usable()) && SDL_GetWindowSurface(window_.get()) == nullptr)
        throw sdlError("cannot draw into the window");
    shown_.emplace(window_.get(), x11Drawing_ ? &*x11Drawing_ : nullptr);
    shown_->setScaling(settings_.scaling);
    fullScreenWish_ = settings_.fullScreen;
}

// The icon that taskbars and window lists show, drawn at 64 x 64.
void SdlBackend::showIcon() {
    constexpr int size = 64;
    std::vector<std::uint32_t> pixels = drawIcon(size);
    SdlSurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888));
    if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
}

// F12 keeps the picture as the game drew it, 640 x 480, in the player's pictures folder
// (Vexel/ in it; the game folder when there is none) under a name of its own:
// vexel-DATE-TIME.png, with a number added when that name is taken. The picture kept is
// the game's alone; the window's note and standard error say where it went, or why it
// could not be kept.
void SdlBackend::savePicture() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = localTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "vexel-%Y%m%d-%H%M%S", &local);
    const std::string folder = picturesFolder(environment_.places);
    try {
        // The first free name, taken by making the file: nothing can step in between.
        for (int n = 1; n < 1000; ++n) {
            const std::string name = folder + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
            if (!writeScreenPngAsNew(name)) continue;
            std::fprintf(stderr, "vexel: the picture is kept in %s\n", name.c_str());
            showNote(folder.empty() ? WindowNote{"picture kept in the game folder as ", name}
                                    : WindowNote{"picture kept in ",
                                                 shownPlace(name, environment_.home ? environment_.home->c_str() : nullptr)});
            return;
        }
        std::fprintf(stderr, "vexel: the picture could not be saved: every name of this second is taken\n");
        showNote({"picture not kept: every name of this second is taken", ""});
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "vexel: the picture could not be saved: %s\n", error.what());
        showNote({"picture not kept: " + reasonOf(error.what()), ""});
    }
}

// Toggles are gathered while the events are taken and the last wish is carried out once,
// against the window's real state, so a storm of them costs one switch at most.
void SdlBackend::applyFullScreenWish() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full == fullScreenWish_) return;
    settings_.fullScreen = fullScreenWish_;
    SDL_SetWindowFullscreen(window_.get(), fullScreenWish_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    repliesRead_ = true;
    placeWithoutManager(fullScreenWish_);
    shown_->invalidate();
    windowDirty_ = true;
}

// What the first picture need not wait for, once it is on the screen: the icon, the pads
// (a look through the system's devices), the sound card (tried once, so that a machine
// without one is told at the start) and the keyboard's text input (the input method).
void SdlBackend::openAfterFirstPicture() {
    if (openedAfterFirstPicture_) return;
    openedAfterFirstPicture_ = true;
    showIcon();
    SDL_StartTextInput();
    pads_.start();
    audio_.probe();
}

bool SdlBackend::screenChanged() const { return windowDirty_ || pacer_.screenChanged(); }

// Only what changed since the last frame is converted and sent; the text screen, and the
// page after a switch between the two, go whole.
void SdlBackend::present(std::uint64_t now) {
    const bool graphics = graphicsShown;
    framebuffer.takeChanges(changes_);
    if (pacer_.wholeFrameNeeded() || !graphics) {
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
    pacer_.shown(now);
    windowDirty_ = false;
    openAfterFirstPicture();
    if (!stats_) return;
    stats_->frame(now);
    stats_->firstFrame(nowMicros());
    if (const auto key = keyBuffer.takeReadTimes(); key.arrival != 0 && key.read != 0)
        stats_->keyShown(nowMicros() - key.read, nowMicros() - key.arrival);
}

}  // namespace vexel::platform
