#pragma once
// The SDL backend: a resizable window that shows the graphics page or the text screen,
// keyboard and pad input in the classic codes, and the speaker through the sound card.
// Its work is spread by concern: sdl_backend.cpp the clock, the tones and the seed,
// sdl_events.cpp the waiting and the events, window/sdl_window.cpp the window and its
// frames; input/ turns keys and pads into the classic codes.

#include <SDL.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/pacer.h"
#include "platform/graphics/framebuffer.h"
#include "platform/crt/key_buffer.h"
#include "platform/sdl/input/arrived_keys.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/input/gamepads.h"
#include "platform/sdl/run_stats.h"
#include "platform/sdl/settings/window_settings.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/window/window_picture.h"
#include "platform/crt/tone_generator.h"

struct _XDisplay;

namespace vexel::platform {

// Where the window opens (window/sdl_window.cpp): `width` x `height` as its settings keep
// them (0: none kept), within `room`, the usable area of the screen less the window's
// frame, when the display says what that is.
SDL_Rect windowPlace(int width, int height, const std::optional<SDL_Rect>& room);

class SdlBackend final : public Backend {
public:
    // Opens the window as `settings` say, and keeps them up to date with what the player
    // changes; throws std::runtime_error when no window can be opened.
    SdlBackend(WindowSettings& settings, const WindowEnvironment& environment);
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The program's clock, which holds while the window cannot be seen.
    std::uint64_t nowMicros() override;
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override;
    void waitForKey() override;
    void startTone(unsigned hertz) override;
    void stopTone() override;
    TimeOfDay timeOfDay() override;
    std::uint64_t randomSeed() override;
    // The passes run in bursts as long as the pacer sleeps through a steady pace.
    std::uint64_t burstMicros() const override { return Pacer::pacedSleepMicros; }

    void printStats(const std::string& gameFigures);

private:
    std::uint64_t realMicros() const;
    void holdWhileUnseen();
    void takeEvents();
    void waitForEvents(std::uint64_t untilMicros, bool precise);
    void showFrameIfDue(std::uint64_t now);  // and a window key's note gone once its time is up
    void handle(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const char* utf8);
    void handlePadButton(const SDL_ControllerButtonEvent& button);
    bool handleWindowKey(const KeyStroke& stroke);
    void showNote(WindowNote note);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void openWindow();
    // The X11 connection beneath the window, where there is one (window/x11_connection.cpp;
    // window/no_x11_connection.cpp where there is no X11).
    void useDisplayConnection();
    bool waitOnDisplayConnection(std::uint64_t untilMicros, std::uint64_t now);  // false: no connection
    void showIcon();
    void savePicture();
    void applyFullScreenWish();
    void placeWithoutManager(bool full);
    bool windowManagerRuns() const;
    bool screenChanged() const;
    void present(std::uint64_t now);
    void openAfterFirstPicture();
    void releaseKeys(std::uint64_t upTo);

    WindowSettings& settings_;
    const WindowEnvironment environment_;
    SdlLibrary library_;
    Gamepads pads_;
    SdlPtr<SDL_Window> window_;
    std::optional<X11Drawing> x11Drawing_;  // before the picture that uses it
    std::optional<WindowPicture> shown_;
    _XDisplay* x11Display_ = nullptr;  // SDL's X11 connection, waited on directly
    unsigned long x11Window_ = 0;
    SDL_Rect windowedPlace_{};         // where the window was before full screen, without a window manager
    bool displaySpoke_ = true;         // the connection had news, or a signal came, since the last look
    bool repliesRead_ = true;          // drawing waited for the display, reading what came meanwhile
    ToneGenerator tone_;
    AudioOutput audio_{tone_};
    ArrivedKeys arrived_;
    std::vector<std::uint32_t> picture_;
    Framebuffer::Changes changes_{};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Pacer pacer_;
    bool windowDirty_ = true;
    static constexpr std::uint64_t noteMicros = 1'000'000;  // how long a window key's note shows
    std::uint64_t noteUntil_ = 0;    // when the note goes; 0: none shown
    bool openedAfterFirstPicture_ = false;  // the icon, the pads, the sound card and text input
    bool unseen_ = false;            // minimised or hidden: the clock holds
    std::uint64_t heldMicros_ = 0;   // how long it held in all
    bool fullScreenWish_ = false;
    bool droppingRepeats_ = false;  // after focus loss, until a key is pressed anew
    bool dropNextText_ = false;
    std::unique_ptr<RunStats> stats_;
};

}  // namespace vexel::platform
