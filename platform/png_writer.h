#pragma once
// Writes what is on the screen to a PNG file, for tests and tools to look at.

#include <cstdint>
#include <span>
#include <string>

namespace vexel::platform {

// 0xAARRGGBB pixels, rows from the top. Throws std::runtime_error when it cannot write.
void writePng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height);

// The graphics page or the text screen, whichever is showing, as 640 x 480.
void writeScreenPng(const std::string& path);

}  // namespace vexel::platform
