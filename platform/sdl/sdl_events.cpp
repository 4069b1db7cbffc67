// The SDL backend's waiting and its input: the passes' sleep on the display connection,
// the events of the window, the keyboard and the pads.

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "platform/crt/cp437.h"
#include "platform/crt/deadline_clock.h"
#include "platform/sdl/input/key_translation.h"
#include "platform/sdl/sdl_backend.h"

namespace vexel::platform {

namespace {

// The earlier of two moments, where 0 is none.
std::uint64_t soonest(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return a | b;
    return std::min(a, b);
}

}  // namespace

// A pass that must wait shows what changed and sleeps on the display connection until
// the pacer's moment: the passes in between follow in a burst when it ends, since nobody
// can see or hear them; every key still enters the key buffer at the pass of its
// arrival, and a key wakes the program at once.
void SdlBackend::sleepUntil(std::uint64_t deadline) {
    holdWhileUnseen();
    pacer_.passEnds();
    std::uint64_t now = nowMicros();
    if (now < deadline) {
        const std::uint64_t wake = pacer_.wakeFor(deadline, !arrived_.empty());
        for (;;) {
            takeEvents();
            showFrameIfDue(now);
            audio_.closeIfSilent(now);
            now = nowMicros();
            // A key ends the wait at once; the pass may run up to a millisecond early, so
            // the key is shown without waiting for its pass's deadline.
            if (now >= wake || (!arrived_.empty() && deadline <= now + passMicros)) break;
            std::uint64_t until = soonest(wake, noteUntil_);
            if (screenChanged()) until = std::min(until, std::max(deadline, pacer_.nextFrame()));
            waitForEvents(until, until <= deadline);
            now = nowMicros();
        }
        pacer_.woke(now, wake);
    }
    const auto length = pacer_.passRuns(deadline, now);
    if (stats_ && length) stats_->pass(*length);
    releaseKeys(deadline);
}

void SdlBackend::pollEvents() { releaseKeys(pacer_.deadline()); }

// While nobody can see the window (minimised, hidden, on another workspace) the clock
// holds: no pass runs and the tone is silent, and the game goes on where it stood when
// the window is shown again. Only the window's events wake the program meanwhile.
void SdlBackend::holdWhileUnseen() {
    if (!unseen_) return;
    const std::uint64_t since = realMicros();
    tone_.setVolume(0.0f);
    for (takeEvents(); unseen_; takeEvents()) waitForEvents(0, false);
    tone_.setVolume(static_cast<float>(settings_.volume) / 100.0f);
    heldMicros_ += realMicros() - since;
}

void SdlBackend::releaseKeys(std::uint64_t upTo) {
    if (arrived_.release(upTo)) pacer_.keyEntered(upTo);
}

// Nothing wakes the program while it waits for a key but the key, the window, a frame
// that is due, or the end of a sound.
void SdlBackend::waitForKey() {
    for (;;) {
        takeEvents();
        const std::uint64_t now = nowMicros();
        releaseKeys(now);
        if (keyBuffer.waiting()) {
            pacer_.resumedAt(now);
            return;
        }
        showFrameIfDue(now);
        std::uint64_t until = soonest(audio_.closeIfSilent(now), noteUntil_);
        if (screenChanged()) until = soonest(until, pacer_.nextFrame());
        waitForEvents(until, false);
    }
}

// On X11 SDL is asked only when the connection had something to say: every look costs
// SDL several reads of the connection, and a wait that ran out has brought nothing.
// The pads are not on that connection: SDL reads them, and sees new ones, when asked,
// as often as Gamepads says.
void SdlBackend::takeEvents() {
    const std::uint64_t now = nowMicros();
    if (displaySpoke_ || x11Display_ == nullptr || pads_.lookDue(now)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        displaySpoke_ = false;
        pads_.looked(now, pacer_.frame());
    }
    applyFullScreenWish();
}

// Blocks until an event comes or the time is reached (0: no time): on the display
// connection itself where the program has it (waitOnDisplayConnection), otherwise in
// SDL's own wait. SDL's queue is always empty here: takeEvents has drained it.
void SdlBackend::waitForEvents(std::uint64_t until, bool precise) {
    const std::uint64_t now = nowMicros();
    if (until != 0 && until <= now) return;
    if (waitOnDisplayConnection(until, now)) return;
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

void SdlBackend::showFrameIfDue(std::uint64_t now) {
    if (noteUntil_ != 0 && now >= noteUntil_) {
        shown_->setNote(std::nullopt);
        noteUntil_ = 0;
        windowDirty_ = true;
    }
    if (screenChanged() && now >= pacer_.nextFrame()) present(now);
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw ProgramClosed{};
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: pads_.handle(event.cdevice); break;
    case SDL_CONTROLLERBUTTONDOWN: handlePadButton(event.cbutton); break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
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
    // A key of the player's choice acts as the game's key it names, and types nothing.
    for (const KeyAlias& alias : settings_.aliases)
        if (alias.sym == key.keysym.sym) {
            arrived_.push({alias.stroke.character, alias.stroke.scanCode, nowMicros()});
            dropNextText_ = true;
            return;
        }
    if (auto stroke = classicKey(key.keysym)) {
        if (handleWindowKey(*stroke)) return;
        stroke->arrivalMicros = nowMicros();
        arrived_.push(*stroke);
    }
}

// The window's own keys, whose codes the game never reads: Alt+Page Up and Alt+Page Down
// make the sound louder and softer by a tenth, Alt+Home switches between whole-number and
// sharp scaling; the window says what it did in a note.
bool SdlBackend::handleWindowKey(const KeyStroke& stroke) {
    if (stroke.character != 0) return false;
    switch (stroke.scanCode) {
    case scan::altPageUp:
    case scan::altPageDown:
        settings_.volume = std::clamp(settings_.volume + (stroke.scanCode == scan::altPageUp ? 10 : -10), 0, 100);
        tone_.setVolume(static_cast<float>(settings_.volume) / 100.0f);
        showNote({"volume " + std::to_string(settings_.volume) + " %", ""});
        return true;
    case scan::altHome:
        settings_.scaling = settings_.scaling == Scaling::whole ? Scaling::sharp : Scaling::whole;
        shown_->setScaling(settings_.scaling);
        windowDirty_ = true;
        showNote({settings_.scaling == Scaling::sharp ? "sharp scaling" : "whole scaling", ""});
        return true;
    default: return false;
    }
}

// The note shows from the next frame on; the waits wake once more to take it away.
void SdlBackend::showNote(WindowNote note) {
    shown_->setNote(std::move(note));
    noteUntil_ = nowMicros() + noteMicros;
    windowDirty_ = true;
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) droppingRepeats_ = true;
    if (event.event == SDL_WINDOWEVENT_HIDDEN || event.event == SDL_WINDOWEVENT_MINIMIZED) unseen_ = true;
    if (event.event == SDL_WINDOWEVENT_SHOWN || event.event == SDL_WINDOWEVENT_EXPOSED ||
        event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_MAXIMIZED)
        unseen_ = false;
    // The size a window (not full screen, not maximised) has is the one it opens with next.
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0)
        settings_.width = event.data1, settings_.height = event.data2;
    shown_->invalidate();
    windowDirty_ = true;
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

}  // namespace vexel::platform
