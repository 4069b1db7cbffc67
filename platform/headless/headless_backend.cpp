/*
 * Runs a program on a virtual clock that moves only in sleepUntil. Typed keys wait in a script
 * until their time has come, and release() then moves them to the key buffer; polling, sleeping
 * and waiting for a key all go through it. The constructor resets the shared screen, keys and
 * painter before it installs the backend, so a run starts from a known state.
 */
#include "platform/headless/headless_backend.h"

#include <memory>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/painter.h"
#include "platform/crt/text_screen.h"

namespace vexel::platform {

HeadlessBackend::HeadlessBackend() {
    keyBuffer.clear();
    textScreen = TextScreen{};
    // Made anew in its place: a fresh copy assigned would stand on the stack, a third of
    // a megabyte that stays resident for the rest of the run.
    std::destroy_at(&framebuffer);
    // The address stays the same, so the painter's reference to the framebuffer still holds.
    std::construct_at(&framebuffer);
    painter.reset();
    graphicsShown = false;
    framebuffer.touch();
    useBackend(this);
}

HeadlessBackend::~HeadlessBackend() { useBackend(nullptr); }

void HeadlessBackend::type(std::string_view characters, std::uint64_t atMillis) {
    // Keys leave in the order typed: one due later holds back those behind it, even if they are
    // due earlier.
    for (char c : characters)
        script_.push_back({{static_cast<std::uint8_t>(c), 0}, atMillis * 1000});
}

void HeadlessBackend::typeExtended(std::uint8_t scanCode, std::uint64_t atMillis) {
    script_.push_back({{0, scanCode}, atMillis * 1000});
}

void HeadlessBackend::release() {
    if (script_.empty() && onScriptEmpty_) onScriptEmpty_();
    // A key stays with the typist while the buffer is full, so scripts never lose keys.
    while (!script_.empty() && script_.front().atMicros <= now_ && keyBuffer.size() < KeyBuffer::capacity) {
        keyBuffer.push(script_.front().key);
        script_.pop_front();
    }
}

void HeadlessBackend::sleepUntil(std::uint64_t deadlineMicros) {
    // A deadline already past leaves the clock alone; it never runs backwards.
    if (deadlineMicros > now_) now_ = deadlineMicros;
    if (limit_ != 0 && now_ > limit_) throw TimeLimitReached();
    release();
    if (onSleep_) onSleep_();
}

void HeadlessBackend::waitForKey() {
    if (onWait_) onWait_();
    release();
    if (keyBuffer.waiting()) return;
    if (script_.empty() && onScriptEmpty_) onScriptEmpty_();
    if (script_.empty()) throw ScriptExhausted();
    // Jumps to the first key's time, and the release inside puts that key into the buffer.
    sleepUntil(script_.front().atMicros);
}

void HeadlessBackend::startTone(unsigned hertz) {
    // Ends the tone before, while it is still the last in the log.
    stopTone();
    if (tones_.size() == toneLogLength) tones_.pop_front();
    tones_.push_back({hertz, millis(), millis()});
    sounding_ = true;
}

void HeadlessBackend::stopTone() {
    if (sounding_) tones_.back().endMillis = millis();
    sounding_ = false;
}

TimeOfDay HeadlessBackend::timeOfDay() {
    // Hundredths since midnight: a start at 12:00:00 and 90 virtual seconds give 4,320,000 +
    // 9,000, which reads 12:01:30.
    const std::uint64_t hundredths = now_ / 10'000 +
        ((start_.hour * 60ULL + start_.minute) * 60 + start_.second) * 100 + start_.hundredths;
    return {static_cast<std::uint16_t>(hundredths / 360'000 % 24), static_cast<std::uint16_t>(hundredths / 6000 % 60),
            static_cast<std::uint16_t>(hundredths / 100 % 60), static_cast<std::uint16_t>(hundredths % 100)};
}

}  // namespace vexel::platform
