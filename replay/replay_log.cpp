/*
 * Computes the digests and compact numbers that recording and replaying both depend on.
 * screenDigest runs digestOf over whichever screen is showing, and a replay matches only if it
 * digests the same bytes in the same order. PackedNumbers keeps its values encoded and decodes
 * them only to add them up.
 */
#include "replay/replay_log.h"

#include "platform/crt/text_screen.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::replay {

using namespace platform;

// `start` lets a digest go on from an earlier one, as screenDigest does when it adds the palette
// to the page.
std::uint64_t digestOf(std::string_view bytes, std::uint64_t start) {
    std::uint64_t hash = start;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ULL;
    return hash;
}

// The graphics page is digested where it lies, row by row, then its palette: a copy of
// it would cost the check a third of a megabyte at every game end.
std::uint64_t screenDigest() {
    std::string bytes;
    if (graphicsShown) {
        const std::span<const std::uint8_t> pixels = framebuffer.pixels();
        const std::uint64_t page =
            digestOf(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()), 1);
        for (int entry = 0; entry < paletteSize; ++entry) bytes += static_cast<char>(framebuffer.paletteValue(entry));
        return digestOf(bytes, page);
    }
    for (int row = 1; row <= textRows; ++row)
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell& cell = textScreen.cell(column, row);
            bytes += static_cast<char>(cell.character);
            bytes += static_cast<char>(cell.attribute);
        }
    // Text starts from 2 and graphics from 1, so equal bytes on the two kinds of screen do not
    // begin from the same state.
    return digestOf(bytes, 2);
}

}  // namespace vexel::replay

namespace vexel::replay {

using namespace platform;

std::uint32_t hundredthsOf(const TimeOfDay& t) {
    return ((t.hour * 60u + t.minute) * 60u + t.second) * 100u + t.hundredths;
}

// Undoes hundredthsOf: 4512345 gives hour 12, minute 752 % 60 = 32, second 45123 % 60 = 3 and 45
// hundredths.
TimeOfDay timeOfDayOf(std::uint32_t hundredths) {
    return {static_cast<std::uint16_t>(hundredths / 360000), static_cast<std::uint16_t>(hundredths / 6000 % 60),
            static_cast<std::uint16_t>(hundredths / 100 % 60), static_cast<std::uint16_t>(hundredths % 100)};
}

void PackedNumbers::push_back(std::uint64_t value) {
    for (; value >= 0x80; value >>= 7) bytes_ += static_cast<char>(value | 0x80);
    bytes_ += static_cast<char>(value);
    ++count_;
}

std::uint64_t PackedNumbers::sum() const {
    std::uint64_t total = 0, value = 0;
    int shift = 0;
    for (const char byte : bytes_) {
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        shift += 7;
        // A set top bit means the number goes on in the next byte; it joins the total once
        // complete.
        if ((byte & 0x80) != 0) continue;
        total += value;
        value = 0;
        shift = 0;
    }
    return total;
}

std::uint64_t coveredMillis(const ReplayLog& log) { return log.paceMillis.sum(); }

}  // namespace vexel::replay
