/*
 * Hands out a file's bytes from an offset until a failure ends it for good.
 */
#include "files/access/binary_reader.h"

#include <string>

namespace vexel {

BinaryReader::BinaryReader(std::string_view name, long offset)
    : file_(std::fopen(std::string(name).c_str(), "rb")), position_(offset) {
    ended_ = !file_ || std::fseek(file_.get(), offset, SEEK_SET) != 0;
}

std::optional<std::uint8_t> BinaryReader::next() {
    // Failed reads count too, so position() can run past the file's end.
    ++position_;
    if (ended_) return std::nullopt;
    const int byte = std::fgetc(file_.get());
    if (byte == EOF) {
        ended_ = true;
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(byte);
}

}  // namespace vexel
