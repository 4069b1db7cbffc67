// Records a long run on the headless machine into a replay file, for the replay's size
// and the time its check takes: from the count-down through games played by a steady
// typist (a move about every third of a second, now and then Enter to get through a
// game's end), until the window is closed after the given minutes.
//   make_long_replay FILE MINUTES     in a folder with the game's files

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <array>
#include <random>
#include <string>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/replay_file.h"
#include "files/text_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_codes.h"
#include "platform/replay_backend.h"
#include "platform/replay_journal.h"

using namespace vexel;
using namespace vexel::platform;

namespace {

std::uint64_t pictureDigest() {
    std::ifstream file("vexel.pic", std::ios::binary);
    return digestOf(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: make_long_replay FILE MINUTES\n");
        return 2;
    }
    const std::uint64_t end = static_cast<std::uint64_t>(std::atoi(argv[2])) * 60'000;
    HeadlessBackend machine;
    machine.setSeed(11);
    std::mt19937 random(5);
    machine.onScriptEmpty([&] {
        const std::uint64_t at = machine.millis() + 250 + random() % 200;
        const unsigned roll = random() % 100;
        if (roll < 4) machine.type("\r", at);
        else if (roll < 8) machine.type("v", at);
        else machine.typeExtended(std::array<std::uint8_t, 4>{scan::left, scan::right, scan::up, scan::down}[roll % 4], at);
    });
    machine.onSleep([&] {
        if (machine.millis() >= end) throw ProgramClosed{};
    });
    replayJournal.record(pictureDigest());
    {
        ReplayBackend recording(machine);
        BackendScope scope(recording);
        runProgram(&mainProgram);
    }
    replayJournal.checkpoint(score, lines, level);
    replayJournal.log().steps = replayJournal.step();
    replayJournal.stop();
    if (!replaceTextFile(argv[1], encodeReplay(replayJournal.log()))) {
        std::fprintf(stderr, "make_long_replay: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu keys, %zu game ends, %llu passes\n", replayJournal.log().keys.size(),
                replayJournal.log().checkpoints.size() - 1, static_cast<unsigned long long>(replayJournal.log().steps));
    return 0;
}
