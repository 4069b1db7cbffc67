#pragma once
// Reads a file byte by byte from an offset. Past the end of a file that ends early, or
// of one that cannot be read at all, it gives nothing, and never reads further.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace vexel {

class BinaryReader {
public:
    BinaryReader(std::string_view name, long offset);
    std::optional<std::uint8_t> next();
    long position() const { return position_; }

private:
    // A C stream, not a C++ one: a file stream's locale costs the program most of a
    // megabyte of memory that nothing else here needs.
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    long position_;
    bool ended_ = false;
};

}  // namespace vexel
