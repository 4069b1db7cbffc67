// The picture file's texts: any file gives seven info texts of their fixed lengths and a
// banner shown within the text screen, whatever the file holds or lacks.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/game_state.h"
#include "files/exit_banner.h"
#include "files/start_up.h"
#include "platform/crt/crt.h"
#include "platform/headless/headless_backend.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vexel;
    if (std::FILE* file = std::fopen("vexel.pic", "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    readInfoTexts();
    constexpr std::size_t lengths[8] = {0, 15, 11, 11, 14, 10, 14, 11};
    for (int text = 1; text <= 7; ++text) FUZZ_CHECK(infoText[text].size() == lengths[text]);
    platform::HeadlessBackend machine;
    machine.type(" ");
    showExitBanner();
    FUZZ_CHECK(WhereX() >= 1 && WhereX() <= 80 && WhereY() >= 1 && WhereY() <= 25);
    FUZZ_CHECK(machine.scriptedKeysLeft() == 0);
    return 0;
}
