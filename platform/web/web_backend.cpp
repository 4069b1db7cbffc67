#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/crt/deadline_clock.h"
#include "platform/crt/key_buffer.h"
#include "platform/picture/render.h"
#include "platform/crt/text_screen.h"

namespace vexel::platform {

namespace {

// A sleep that ends up to this much before a wake-up planned beyond the deadline goes
// on as if on time: the browser's timers end early by fractions of a millisecond, and a
// second sleep for the rest would cost a whole wake-up more.
constexpr std::uint64_t wakeSlackMicros = 1000;

// The page's side. The game's clock is performance.now() without the time the page was
// hidden: while nobody can see the page the clock holds, and a sleep lasts until it is
// shown again. Keys wait in a queue with the time they came, in microseconds of that
// clock; the game's wait for a key sleeps until one comes.
// The page's side is JavaScript, which clang-format would lay out as C++.
// clang-format off
EM_JS(void, pageStart, (), {
    Module.vexelKeys = [];
    Module.vexelWake = null;
    Module.vexelShown = null;
    Module.vexelHeld = 0;
    Module.vexelHiddenAt = document.hidden ? performance.now() : null;
    Module.vexelClock = () => (Module.vexelHiddenAt !== null ? Module.vexelHiddenAt : performance.now()) - Module.vexelHeld;
    document.addEventListener('visibilitychange', () => {
        if (document.hidden) {
            if (Module.vexelHiddenAt === null) Module.vexelHiddenAt = performance.now();
            return;
        }
        if (Module.vexelHiddenAt !== null) Module.vexelHeld += performance.now() - Module.vexelHiddenAt;
        Module.vexelHiddenAt = null;
        if (Module.vexelShown) { const shown = Module.vexelShown; Module.vexelShown = null; shown(); }
    });
    const push = (character, scan) => {
        Module.vexelKeys.push([character, scan, Math.floor(Module.vexelClock() * 1000)]);
        if (Module.vexelWake) { const wake = Module.vexelWake; Module.vexelWake = null; wake(); }
    };
    Module.vexelPushKey = push;
    window.addEventListener('keydown', event => {
        // A control of the page that has the focus takes its own keys; a word that a
        // keyboard is composing arrives as text when it is committed (page.js).
        if (!Module.vexelGameHasFocus(event) || event.isComposing || event.keyCode === 229) return;
        if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
            event.preventDefault();
            Module.vexelFullScreen();
            return;
        }
        // A character typed with AltGr (which some systems report as Ctrl and Alt) is the
        // character it is; other keys held with Ctrl, Alt or Meta are the browser's.
        const altGr = event.getModifierState('AltGraph') || (event.ctrlKey && event.altKey);
        const character = event.key.length === 1;
        if ((event.ctrlKey || event.altKey || event.metaKey) && !(altGr && character && !event.metaKey)) return;
        const key = Module.vexelKeyFor(event.key);
        if (key === null) return;
        event.preventDefault();
        push(key[0], key[1]);
        Module.vexelStartAudio();
    });
    // Keys are taken whole at the press and nothing waits for a release, so a page that
    // loses focus keeps no key half pressed.
});

EM_JS(int, takeKey, (double upToMicros), {
    const keys = Module.vexelKeys;
    if (keys.length === 0 || keys[0][2] > upToMicros) return -1;
    const key = keys.shift();
    return key[0] * 256 + key[1];
});

EM_JS(int, keysWaiting, (), { return Module.vexelKeys.length; });

// Sleeps for the given milliseconds, or until a key comes when `wakeOnKey`; while the
// page is hidden, until it is shown. While it sleeps, the page may take the recording
// of the run (page.js, Module.vexelReplays).
EM_JS(void, pageSleep, (double millis, int wakeOnKey), {
    Asyncify.handleSleep(wakeUp => {
        let done = false;
        const finish = () => {
            if (done) return;
            done = true;
            Module.vexelWake = null;
            Module.vexelShown = null;
            Module.vexelReplays.woke();
            wakeUp();
        };
        Module.vexelReplays.slept(millis < 0 && wakeOnKey !== 0);
        if (wakeOnKey) Module.vexelWake = finish;
        if (Module.vexelHiddenAt !== null && millis >= 0) Module.vexelShown = finish;
        else if (millis >= 0) setTimeout(finish, millis);
        else if (!wakeOnKey) finish();
    });
});

// The page asked the run to end: a replay was opened in it.
EM_JS(int, pageClosing, (), { return Module.vexelClosing ? 1 : 0; });

EM_JS(void, showRectangle, (const std::uint8_t* rgba, int stride, int x, int y, int width, int height), {
    const context = Module.vexelContext;
    const image = context.createImageData(width, height);
    for (let row = 0; row < height; ++row) {
        const start = rgba + ((y + row) * stride + x) * 4;
        image.data.set(HEAPU8.subarray(start, start + width * 4), row * width * 4);
    }
    context.putImageData(image, x, y);
});

EM_JS(void, pageTone, (double hertz), { Module.vexelTone(hertz); });

EM_JS(double, pageNow, (), { return Math.floor(Module.vexelClock() * 1000); });

// The time of day at the given moment of the game's clock (the time the page was hidden
// added back), in hundredths of a second since midnight. It comes from the page's own clock, whose start the browser gives in
// the wall clock's time: the page's clock and Date.now() are rounded apart, so a time
// made from both could step back a millisecond at a second's turn.
EM_JS(int, localTime, (double atMicros), {
    const now = new Date(performance.timeOrigin + Module.vexelHeld + atMicros / 1000);
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});

// The run's seed, its higher half first: the world table's ticket when it came in time,
// else drawn here (world.js); the page is given back while the ticket is awaited.
EM_JS(void, pageSeed, (std::uint32_t* halves), {
    Asyncify.handleSleep(wakeUp => {
        Module.vexelWorld.seed(seed => {
            HEAPU32[halves >> 2] = seed[0];
            HEAPU32[(halves >> 2) + 1] = seed[1];
            wakeUp();
        });
    });
});
// clang-format on

}  // namespace

WebBackend::WebBackend() : rgba_(screenWidth * screenHeight * 4, 0), picture_(screenWidth * screenHeight, 0xFF000000u) {
    pageStart();
}

std::uint64_t WebBackend::nowMicros() { return static_cast<std::uint64_t>(pageNow()); }

// The page's sleep; a run the page asked to end ends as if its window were closed.
void WebBackend::sleepFor(double millis, bool wakeOnKey) {
    pageSleep(millis, wakeOnKey ? 1 : 0);
    endIfAsked();
}

void WebBackend::endIfAsked() {
    if (pageClosing() != 0) throw ProgramClosed{};
}

// What changed since the last frame, converted to the canvas's bytes and sent as one
// rectangle for each band of consecutive changed rows, so scattered dots cost what they
// change, not a rectangle around them all.
void WebBackend::present(std::uint64_t now) {
    const bool graphics = graphicsShown;
    framebuffer.takeChanges(changes_);
    if (pacer_.wholeFrameNeeded() || !graphics) changes_.fill({0, screenWidth - 1});
    if (!graphics) renderText(picture_, true);
    for (int top = 0; top < screenHeight;) {
        if (changes_[top].empty()) {
            ++top;
            continue;
        }
        int bottom = top, left = screenWidth, right = -1;
        for (; bottom < screenHeight && !changes_[bottom].empty(); ++bottom) {
            if (graphics) renderGraphicsSpan(picture_, bottom, changes_[bottom].left, changes_[bottom].right);
            left = std::min(left, changes_[bottom].left), right = std::max(right, changes_[bottom].right);
        }
        showBand(top, bottom - 1, left, right);
        top = bottom;
    }
    pacer_.shown(now);
}

void WebBackend::showBand(int top, int bottom, int left, int right) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const std::uint32_t pixel = picture_[y * screenWidth + x];
            std::uint8_t* out = &rgba_[(y * screenWidth + x) * 4];
            out[0] = static_cast<std::uint8_t>(pixel >> 16), out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel), out[3] = 255;
        }
    showRectangle(rgba_.data(), screenWidth, left, top, right - left + 1, bottom - top + 1);
}

void WebBackend::releaseKeys(std::uint64_t upTo) {
    while (keyBuffer.size() < KeyBuffer::capacity) {
        const int key = takeKey(static_cast<double>(upTo));
        if (key < 0) return;
        keyBuffer.push({static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key & 255), upTo});
        pacer_.keyEntered(std::min(upTo, nowMicros()));
    }
}

// The browser wakes a page a few milliseconds at the earliest and charges for every
// wake-up, so the passes run in bursts (the pacer says how far apart) while nothing
// sounds and no key waits; every key still enters the key buffer at the pass of its
// arrival, and a key wakes the page at once.
//
// A replay at speed brings its passes closer together than a pass apart, and the page
// wakes as many times more often, so that it never runs further behind the passes than
// at the game's own speed: a replayed wait for a key lasts its recorded time from the
// moment the passes reach it, and the time slept past the passes before it would add to
// it, up to half a second at every wait.
void WebBackend::sleepUntil(std::uint64_t deadline) {
    endIfAsked();
    pacer_.passEnds();
    const std::uint64_t apart = deadline > lastDeadline_ ? deadline - lastDeadline_ : passMicros;
    lastDeadline_ = deadline;
    std::uint64_t now = nowMicros();
    if (now < deadline) {
        std::uint64_t wake = pacer_.wakeFor(deadline, keysWaiting() > 0);
        if (apart < passMicros && wake > deadline)
            wake = std::max({deadline, pacer_.lastWake() + pacer_.frame(), now + (wake - now) * apart / passMicros});
        const std::uint64_t enough = wake >= deadline + wakeSlackMicros ? wake - wakeSlackMicros : wake;
        while (now < enough) {
            if (pacer_.frameDue(now)) present(now);
            sleepFor(static_cast<double>(wake - now) / 1000.0, true);
            now = nowMicros();
            if (keysWaiting() > 0 && deadline <= now + passMicros) break;
        }
        pacer_.woke(now, wake);
    }
    pacer_.passRuns(deadline, now);
    releaseKeys(deadline);
}

// A game that looks for keys without waiting in between still gives the page back a
// frame apart, or no key could ever come.
void WebBackend::pollEvents() {
    endIfAsked();
    const std::uint64_t now = nowMicros();
    if (now >= pacer_.lastWake() + pacer_.frame()) {
        if (pacer_.screenChanged()) present(now);
        sleepFor(0, false);
        const std::uint64_t woken = nowMicros();
        pacer_.woke(woken, woken);
    }
    releaseKeys(pacer_.deadline());
}

void WebBackend::waitForKey() {
    endIfAsked();
    for (;;) {
        // Every key in the page's queue has come by now, whatever the clocks say.
        releaseKeys(~0ULL >> 11);
        if (keyBuffer.waiting()) {
            pacer_.resumedAt(nowMicros());
            return;
        }
        const std::uint64_t now = nowMicros();
        if (pacer_.screenChanged()) present(now);
        sleepFor(-1, true);
    }
}

void WebBackend::startTone(unsigned hertz) {
    pacer_.toneChanged();
    pageTone(hertz);
}

void WebBackend::stopTone() {
    pacer_.toneStopped();
    pageTone(0);
}

// The time as the passes see it: a pass that runs behind its deadline, in a burst,
// reads the time of its deadline, so the count-down counts passes, not frames.
TimeOfDay WebBackend::timeOfDay() {
    const int hundredths = localTime(static_cast<double>(pacer_.dueTime(nowMicros())));
    return {static_cast<std::uint16_t>(hundredths / 360000), static_cast<std::uint16_t>(hundredths / 6000 % 60),
            static_cast<std::uint16_t>(hundredths / 100 % 60), static_cast<std::uint16_t>(hundredths % 100)};
}

std::uint64_t WebBackend::randomSeed() {
    std::uint32_t halves[2] = {};
    pageSeed(halves);
    return std::uint64_t{halves[0]} << 32 | halves[1];
}

}  // namespace vexel::platform
