// The classic calls that need the backend beneath, forwarded to the one in use: the
// keyboard, the clock, the time of day, the seed and the speaker. The classic machine's
// own state (the key buffer, the deadline clock, the random source) stays in platform/crt;
// here it meets the backend.

#include "platform/backend/backend.h"
#include "platform/crt/crt.h"
#include "platform/crt/deadline_clock.h"
#include "platform/crt/key_buffer.h"
#include "platform/crt/random.h"

namespace vexel {

using namespace platform;

bool KeyPressed() {
    backend().pollEvents();
    return keyBuffer.waiting();
}

unsigned char ReadKey() {
    if (!keyBuffer.waiting()) {
        backend().waitForKey();
        // However long the player took, play goes on from now rather than catching up.
        deadlineClock.restartAt(backend().nowMicros());
    }
    const unsigned char key = keyBuffer.read();
    keyBuffer.stampRead(backend().nowMicros());
    return key;
}

void Delay(unsigned milliseconds) {
    if (milliseconds == 0) return;
    Backend& active = backend();
    active.sleepUntil(deadlineClock.next(active.nowMicros(), milliseconds * passMicros));
}

void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second, std::uint16_t& hundredths) {
    const TimeOfDay now = backend().timeOfDay();
    hour = now.hour;
    minute = now.minute;
    second = now.second;
    hundredths = now.hundredths;
}

void Randomize() { randomSource.seed(backend().randomSeed()); }

void Sound(unsigned hertz) {
    if (hertz <= 18) return;
    backend().startTone(hertz);
}

void NoSound() { backend().stopTone(); }

}  // namespace vexel
