// The splash decoder: any codes fill each plane row with exactly 80 bytes and read
// nothing past the input; the splash shown from any file leaves only colours 0 to 15
// and the standard palette behind.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/splash.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_backend.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vexel;
    std::size_t at = 0;
    for (int row = 0; row < 1920 && at < size; ++row) {
        int stored = 0, lastColumn = -1;
        decodePlaneRow([&] { return at < size ? data[at++] : std::uint8_t{0}; },
                       [&](int column, std::uint8_t) {
                           FUZZ_CHECK(column == lastColumn + 1 && column < 80);
                           lastColumn = column;
                           ++stored;
                       });
        FUZZ_CHECK(stored == 80);
    }
    if (std::FILE* file = std::fopen("vexel.pic", "wb")) {
        const std::vector<std::uint8_t> header(780, 0);
        std::fwrite(header.data(), 1, header.size(), file);
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    platform::HeadlessBackend machine;
    int driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    machine.type(" ");
    showSplash("vexel.pic");
    for (std::uint8_t pixel : platform::framebuffer.pixels()) FUZZ_CHECK(pixel <= 15);
    for (int entry = 0; entry < 16; ++entry)
        FUZZ_CHECK(platform::framebuffer.paletteValue(entry) == platform::standardPalette[entry]);
    return 0;
}
