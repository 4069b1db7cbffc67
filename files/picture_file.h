#pragma once
// The picture file "vexel.pic": the banner (offset 0, 650 characters) and the info
// texts (offset 650, 90 characters), both scrambled, and the run-length coded splash
// image from offset 780.

#include <cstdint>

namespace vexel {

inline constexpr char pictureFileName[] = "vexel.pic";
inline constexpr long bannerOffset = 0;
inline constexpr int bannerLength = 650;
inline constexpr long infoTextOffset = 650;
inline constexpr int infoTextLength = 90;
inline constexpr long splashOffset = 780;

// The value added to the character stored at a file position.
constexpr std::uint8_t scrambleValue(long position) { return static_cast<std::uint8_t>((position * 7 + 3) % 13); }

constexpr std::uint8_t unscramble(std::uint8_t stored, long position) {
    return static_cast<std::uint8_t>(stored - scrambleValue(position));
}
constexpr std::uint8_t scramble(std::uint8_t plain, long position) {
    return static_cast<std::uint8_t>(plain + scrambleValue(position));
}

}  // namespace vexel
