#pragma once
// Reads a file byte by byte from an offset. Past the end of a file that ends early, or
// of one that cannot be read at all, it gives nothing, and never reads further.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>

namespace vexel {

class BinaryReader {
public:
    BinaryReader(std::string_view name, long offset);
    std::optional<std::uint8_t> next();
    long position() const { return position_; }

private:
    std::ifstream file_;
    long position_;
    bool ended_ = false;
};

}  // namespace vexel
