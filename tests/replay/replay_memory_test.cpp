// A replay's counts are checked against the bytes that are left before anything is made
// for them: a crafted file of the largest size a replay may have, whose count in any
// section claims as many entries as its bytes could hold at one, three, four, eight, ten
// or thirteen bytes each, costs at most a small multiple of its size while it is read.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "replay/replay_file.h"

namespace vexel::testing {
namespace {

using namespace replay;

std::size_t statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::string(field).size()));
    return 0;
}

void number(std::string& out, std::uint64_t value) {
    for (; value >= 0x80; value >>= 7) out += static_cast<char>(value | 0x80);
    out += static_cast<char>(value);
}

// A replay of `size` bytes: the sections before `section` empty, `section` claiming
// `count` entries, zeros after it, and a right check sum.
std::string crafted(int section, std::uint64_t count, std::size_t size) {
    std::string bytes(replayMagic);
    bytes += static_cast<char>(replayVersion);
    bytes.append(8, '\0');  // the picture's digest
    number(bytes, 0);       // steps
    bytes += '\0';          // the run's end
    // the times of the steps, seeds, times of day, keys, waits, file events, game ends
    for (int s = 0; s < 7; ++s) {
        number(bytes, s == section ? count : 0);
        if (s == section) break;
    }
    bytes.resize(size - 8, '\0');
    const std::uint64_t sum = digestOf(bytes);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(sum >> (8 * i));
    return bytes;
}

TEST(ReplayMemory, ACraftedCountCostsASmallMultipleOfTheFile) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak below
    if (statusKilobytes("VmHWM:") == 0) GTEST_SKIP() << "no /proc/self/status here";
    const std::size_t size = replayFileLimit;
    for (int section = 0; section < 7; ++section) {
        for (std::size_t bytesEach : {1, 3, 4, 8, 10, 13}) {
            const std::string bytes = crafted(section, (size - 64) / bytesEach, size);
            const std::size_t before = statusKilobytes("VmRSS:");
            std::ofstream("/proc/self/clear_refs") << "5";
            const ReplayReading reading = decodeReplay(bytes);
            const std::size_t grown = (statusKilobytes("VmHWM:") - before) * 1024;
            EXPECT_FALSE(reading.ok);
            EXPECT_LE(grown, 12 * size) << "section " << section << ", a count of " << bytesEach
                                        << " bytes an entry: " << reading.error;
        }
    }
}

}  // namespace
}  // namespace vexel::testing
