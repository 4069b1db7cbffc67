// Records a long run on the headless machine into a replay file, for the replay's size
// and the time its check takes: from the count-down through games played by a steady
// typist (a new game started from the start menu, then a move about every third of a
// second, now and then Enter and a letter to get through a game's end), until the window
// is closed after the given minutes.
//   make_long_replay FILE MINUTES     in a folder with the game's files

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/run_modes.h"
#include "platform/crt/key_codes.h"
#include "platform/headless/headless_backend.h"
#include "replay/replay_run.h"

using namespace vexel;
using namespace vexel::platform;

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: make_long_replay FILE MINUTES\n");
        return 2;
    }
    const std::uint64_t end = static_cast<std::uint64_t>(std::atoi(argv[2])) * 60'000;
    HeadlessBackend machine;
    machine.setSeed(11);
    // Past the splash, START NEW GAME and READY, as a player starts: typed at random, the
    // keys would wander the start menu's screens for minutes before a game began.
    machine.type(" " "\r" "x");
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
    const int code = app::recordOn(machine, argv[1]);
    const replay::ReplayReading reading = replay::readReplay(argv[1]);
    if (code != 0 || !reading.ok) return 1;
    std::printf("%zu keys, %zu game ends, %llu passes\n", reading.log.keys.size(), reading.log.checkpoints.size() - 1,
                static_cast<unsigned long long>(reading.log.steps));
    return 0;
}
