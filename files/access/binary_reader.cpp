#include "files/access/binary_reader.h"

#include <string>

namespace vexel {

BinaryReader::BinaryReader(std::string_view name, long offset)
    : file_(std::string(name), std::ios::binary), position_(offset) {
    file_.seekg(offset);
}

std::optional<std::uint8_t> BinaryReader::next() {
    ++position_;
    if (ended_) return std::nullopt;
    const int byte = file_.get();
    if (byte == std::char_traits<char>::eof()) {
        ended_ = true;
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(byte);
}

}  // namespace vexel
