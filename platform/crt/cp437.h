#pragma once
// Code page 437, the character set of the game's texts and of its keyboard input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexel::platform {

// The code page 437 character of a Unicode code point, if it has one. Control characters
// never come from text, nor do the symbols at the codes of Enter, Escape, Tab, Backspace,
// line feed and bell.
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);

// Decodes UTF-8 text, as typed on the desktop, into code page 437, dropping what the code
// page cannot show and whatever is not valid UTF-8.
std::string cp437FromUtf8(std::string_view text);

}  // namespace vexel::platform
