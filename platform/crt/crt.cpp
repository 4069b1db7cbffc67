#include "platform/crt/crt.h"

#include <string>

#include "platform/backend/backend.h"
#include "platform/crt/deadline_clock.h"
#include "platform/crt/key_buffer.h"
#include "platform/crt/random.h"
#include "platform/crt/text_screen.h"

namespace vexel {

using namespace platform;

namespace platform {
constinit DeadlineClock deadlineClock;
}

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
    Backend& machine = backend();
    machine.sleepUntil(deadlineClock.next(machine.nowMicros(), milliseconds * passMicros));
}

void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second, std::uint16_t& hundredths) {
    const TimeOfDay now = backend().timeOfDay();
    hour = now.hour;
    minute = now.minute;
    second = now.second;
    hundredths = now.hundredths;
}

void Randomize() { randomSource.seed(backend().randomSeed()); }
unsigned Random(unsigned range) { return randomSource.below(range); }

void Sound(unsigned hertz) {
    if (hertz <= 18) return;
    backend().startTone(hertz);
}

void NoSound() { backend().stopTone(); }

void ClrScr() { textScreen.clear(); }
void TextColor(int colour) { textScreen.setForeground(colour); }
void TextBackground(int colour) { textScreen.setBackground(colour); }

void Write(std::string_view text, int width) {
    for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) textScreen.put(' ');
    for (char character : text) textScreen.put(static_cast<std::uint8_t>(character));
}

void Write(char character, int width) { Write(std::string_view(&character, 1), width); }
void Write(int number, int width) { Write(std::string_view(std::to_string(number)), width); }
void WriteLn() { textScreen.newLine(); }
void WriteLn(std::string_view text) { Write(text); WriteLn(); }
void GotoXY(int column, int row) { textScreen.moveCursor(column, row); }
int WhereX() { return textScreen.cursorColumn(); }
int WhereY() { return textScreen.cursorRow(); }
void DelLine() { textScreen.deleteLine(); }

}  // namespace vexel
