// The replay reader: any file either is refused with a reason, or reads into a log whose
// numbers all lie in their ranges and which, read from the newest version, writes back
// to the very same bytes. The input's check sum is made right first, so that the fuzzer
// reaches the reader behind it.

#include <cstdint>
#include <string>
#include <string_view>

#include "replay/replay_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vexel::replay;
    std::string input(reinterpret_cast<const char*>(data), size);
    if (size >= 8) {
        const std::uint64_t sum = digestOf(std::string_view(input).substr(0, size - 8));
        for (int i = 0; i < 8; ++i) input[size - 8 + i] = static_cast<char>(sum >> (8 * i));
    }
    const std::string_view bytes = input;
    const ReplayReading reading = decodeReplay(bytes);
    if (!reading.ok) {
        FUZZ_CHECK(!reading.error.empty());
        return 0;
    }
    const ReplayLog& log = reading.log;
    FUZZ_CHECK(!log.checkpoints.empty());
    for (const ReplayKey& key : log.keys) FUZZ_CHECK(key.step <= log.steps);
    for (const std::uint32_t time : log.times) FUZZ_CHECK(time < hundredthsPerDay);
    // The newest version is the one written: a file of it writes back the same.
    if (static_cast<std::uint8_t>(bytes[8]) == replayVersion) FUZZ_CHECK(encodeReplay(log) == bytes);
    return 0;
}
