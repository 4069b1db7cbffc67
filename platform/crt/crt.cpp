/*
 * Passes the game's console and random calls to the shared text screen and random source, with
 * characters and numbers first turned into text for the one Write that pads and sends bytes.
 */
#include "platform/crt/crt.h"

#include <string>

#include "platform/crt/deadline_clock.h"
#include "platform/crt/random.h"
#include "platform/crt/text_screen.h"

namespace vexel {

using namespace platform;

namespace platform {
constinit DeadlineClock deadlineClock;
}

unsigned Random(unsigned range) { return randomSource.below(range); }

void ClrScr() { textScreen.clear(); }
void TextColor(int colour) { textScreen.setForeground(colour); }
void TextBackground(int colour) { textScreen.setBackground(colour); }

void Write(std::string_view text, int width) {
    // The signed count lets text longer than the field skip the padding and go out whole: width 5
    // puts three spaces before "42", width 1 none.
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
