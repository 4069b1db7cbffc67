#pragma once
// Pictures of the screen as PNG files: the player's F12, and what tests and tools look at
// and compare.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexel::platform {

// 0xAARRGGBB pixels, rows from the top. Throws std::runtime_error when it cannot write.
void writePng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height);

// The same with each pixel's alpha (its top byte) kept, for icons.
void writePngWithAlpha(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height);
// The same PNG file's bytes, for a file that holds PNG pictures inside it.
std::string pngWithAlpha(std::span<const std::uint32_t> pixels, int width, int height);

// The graphics page or the text screen, whichever is showing, as 640 x 480.
void writeScreenPng(const std::string& path);

// The same into a new file of that name, made exclusively: never through a link, never
// over a file. False when the name is taken. Throws std::runtime_error when the picture
// could not be written whole (a full disk); nothing of it is left then.
bool writeScreenPngAsNew(const std::string& path);

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
};

// The picture in a PNG file, or nothing when it cannot be read.
std::optional<Picture> readPng(const std::string& path);

}  // namespace vexel::platform
