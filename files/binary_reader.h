#pragma once
// Reads a file byte by byte from an offset. A file that ends early, or cannot be read at
// all, reads as zero bytes from there on, so that a damaged file never stops the game.

#include <cstdint>
#include <fstream>
#include <string_view>

namespace vexel {

class BinaryReader {
public:
    BinaryReader(std::string_view name, long offset);
    std::uint8_t next();
    long position() const { return position_; }

private:
    std::ifstream file_;
    long position_;
};

}  // namespace vexel
