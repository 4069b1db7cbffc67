/*
 * Hands out a file's bytes one at a time; the position counts on past the end, where each byte
 * reads as zero.
 */
#include "files/binary_reader.h"

#include <string>

namespace vexel {

BinaryReader::BinaryReader(std::string_view name, long offset)
    : file_(std::string(name), std::ios::binary), position_(offset) {
    file_.seekg(offset);
}

std::uint8_t BinaryReader::next() {
    ++position_;
    const int byte = file_.get();
    return byte == std::char_traits<char>::eof() ? 0 : static_cast<std::uint8_t>(byte);
}

}  // namespace vexel
