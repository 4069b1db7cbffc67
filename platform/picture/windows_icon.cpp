#include "platform/picture/windows_icon.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/picture/icon.h"
#include "platform/picture/png_file.h"

namespace vexel::platform {

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

// The header (reserved 0, type 1 for an icon, the count), one 16-byte entry a size (its
// width and height as a byte each, 0 meaning 256; no palette; one plane of 32 bits a
// pixel; the picture's length and where it starts), then the pictures.
std::string windowsIconFile(std::span<const int> sizes) {
    std::vector<std::string> pictures;
    for (const int size : sizes) {
        if (size < 1 || size > 256) throw std::invalid_argument("no icon size for Windows: " + std::to_string(size));
        pictures.push_back(pngWithAlpha(drawIcon(size), size, size));
    }
    std::string file;
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const char side = static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]);
        file += side;
        file += side;
        file += '\0';
        file += '\0';
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(pictures[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const std::string& picture : pictures) file += picture;
    return file;
}

}  // namespace vexel::platform
