#include "replay/replay_log.h"

#include "platform/crt/text_screen.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::replay {

using namespace platform;

std::uint64_t digestOf(std::string_view bytes, std::uint64_t start) {
    std::uint64_t hash = start;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ULL;
    return hash;
}

std::uint64_t screenDigest() {
    std::string bytes;
    if (graphicsShown) {
        bytes.reserve(screenWidth * screenHeight + paletteSize);
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) bytes += static_cast<char>(framebuffer.pixel(x, y));
        for (int entry = 0; entry < paletteSize; ++entry) bytes += static_cast<char>(framebuffer.paletteValue(entry));
    } else {
        for (int row = 1; row <= textRows; ++row)
            for (int column = 1; column <= textColumns; ++column) {
                const TextCell& cell = textScreen.cell(column, row);
                bytes += static_cast<char>(cell.character);
                bytes += static_cast<char>(cell.attribute);
            }
    }
    return digestOf(bytes, graphicsShown ? 1 : 2);
}

}  // namespace vexel::replay

namespace vexel::replay {

std::uint64_t coveredMillis(const ReplayLog& log) {
    std::uint64_t millis = 0;
    for (std::uint64_t block : log.paceMillis) millis += block;
    return millis;
}

}  // namespace vexel::replay
