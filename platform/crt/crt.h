#pragma once
// The keyboard, clock, speaker, random source and text console under their classic names.
// The calls that need the backend beneath (the keyboard, the clock, the time of day, the
// seed, the speaker) are forwarded to the one in use by platform/backend/classic_calls.cpp;
// the rest works on the classic machine's own state, here.

#include <cstdint>
#include <string_view>

#include "platform/crt/key_codes.h"

namespace vexel {

// Keyboard: an extended key reads as 0 and then its scan code.
bool KeyPressed();
unsigned char ReadKey();

// Clock: Delay waits on a deadline clock, so that passes of Delay(1) average one
// millisecond; GetTime reads the time of day.
void Delay(unsigned milliseconds);
void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second, std::uint16_t& hundredths);

void Randomize();
unsigned Random(unsigned range);  // uniform in 0 .. range - 1; 0 for a range of 0

void Sound(unsigned hertz);  // 18 Hz and below are ignored
void NoSound();

// Text console.
void ClrScr();
void TextColor(int colour);
void TextBackground(int colour);
void Write(std::string_view text, int width = 0);  // right-aligned in the field width
void Write(char character, int width = 0);
void Write(int number, int width = 0);
void WriteLn();
void WriteLn(std::string_view text);
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void DelLine();

}  // namespace vexel
