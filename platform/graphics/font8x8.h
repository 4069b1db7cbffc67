#pragma once
// Vexel's own 8 x 8 bitmap font: all 256 characters of code page 437.

#include <array>
#include <cstdint>

namespace vexel::platform {

using Glyph = std::array<std::uint8_t, 8>;  // top row first, most significant bit leftmost

const Glyph& glyphOf(std::uint8_t character);

}  // namespace vexel::platform
