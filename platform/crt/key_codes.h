#pragma once
// The codes ReadKey gives: a character, or 0 followed by the key's scan code for the
// keys that type nothing. The menus compare the scan codes as plain codes, so "H" acts
// as Up and "P" as Down there, as on the PC.

#include <cstdint>

namespace vexel {

namespace key {
inline constexpr std::uint8_t backspace = 8, tab = 9, enter = 13, escape = 27;
}  // namespace key

namespace scan {
// The keys that type a character carry their scan code beside it in the key buffer.
inline constexpr std::uint8_t escape = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
inline constexpr std::uint8_t f1 = 0x3B, f10 = 0x44;
inline constexpr std::uint8_t home = 0x47, up = 0x48, pageUp = 0x49, left = 0x4B, right = 0x4D;
inline constexpr std::uint8_t end = 0x4F, down = 0x50, pageDown = 0x51, insert = 0x52, del = 0x53;
// Alt with Home, Page Up and Page Down: above every code the game reads, so the window
// takes them for its own keys.
inline constexpr std::uint8_t altHome = 0x97, altPageUp = 0x99, altPageDown = 0xA1;
}  // namespace scan

}  // namespace vexel
