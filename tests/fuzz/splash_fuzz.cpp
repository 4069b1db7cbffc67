// The splash decoder: any codes fill each plane row with exactly 80 bytes, each column
// once and in order, and read nothing past the input. (The screen it draws into has
// four planes, so nothing but colours 0 to 15 can come of it; the splash's palette and
// its return to the standard one are the splash tests' business.)

#include <cstddef>
#include <cstdint>

#include "files/splash.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    for (int row = 0; row < 1920 && at < size; ++row) {
        int stored = 0, lastColumn = -1;
        vexel::decodePlaneRow([&] { return at < size ? data[at++] : std::uint8_t{0}; },
                              [&](int column, std::uint8_t) {
                                  FUZZ_CHECK(column == lastColumn + 1 && column < 80);
                                  lastColumn = column;
                                  ++stored;
                              });
        FUZZ_CHECK(stored == 80);
    }
    return 0;
}
