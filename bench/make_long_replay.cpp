// Records a long run on the headless machine into a replay file, for the replay's size
// and the time and memory its check takes: from the count-down through games played by a
// steady typist (a new game started from the start menu, then a move about every third
// of a second, now and then Enter and a letter to get through a game's end), until the
// window is closed after the given minutes. Or writes a crafted replay of the largest
// size a replay may have, whose one section is as long as that size lets it be, each of
// its entries in its shortest form: for the memory a check of the worst file costs.
//   make_long_replay FILE MINUTES     in a folder with the game's files
//   make_long_replay FILE times|steps|keys|waits|files

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "app/run_modes.h"
#include "files/access/disk_files.h"
#include "platform/crt/key_codes.h"
#include "platform/headless/headless_backend.h"
#include "replay/replay_run.h"

using namespace vexel;
using namespace vexel::platform;

namespace {

int recordLongRun(const char* file, std::uint64_t minutes) {
    const std::uint64_t end = minutes * 60'000;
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
    const int code = app::recordOn(machine, file);
    const replay::ReplayReading reading = replay::readReplay(file);
    if (code != 0 || !reading.ok) return 1;
    std::printf("%zu keys, %zu game ends, %llu passes\n", reading.log.keys.size(), reading.log.checkpoints.size() - 1,
                static_cast<unsigned long long>(reading.log.steps));
    return 0;
}

// Entries of `bytesEach` in the file, as many as fit below the largest size.
std::size_t fitting(std::size_t bytesEach) { return (replay::replayFileLimit - 64) / bytesEach; }

bool fillSection(std::string_view section, replay::ReplayLog& log) {
    if (section == "times") {
        log.times.assign(fitting(1), 0);
    } else if (section == "steps") {
        for (std::size_t block = fitting(1); block > 0; --block) log.paceMillis.push_back(0);
        log.steps = log.paceMillis.size() * replay::paceSteps;
    } else if (section == "keys") {
        log.keys.assign(fitting(3), {0, 'a', 0});
    } else if (section == "waits") {
        log.waitMillis.assign(fitting(1), 0);
    } else if (section == "files") {
        log.files.assign(fitting(13), {replay::FileOperation::exists, true, false, "vexel.his", ""});
    } else {
        return false;
    }
    return true;
}

int writeCrafted(const char* file, std::string_view section) {
    replay::ReplayLog log;
    log.pictureDigest = replay::pictureDigest().value_or(0);
    if (!fillSection(section, log)) return 2;
    log.checkpoints.push_back({log.steps, 0, 0, 0, 0});
    const std::string bytes = replay::encodeReplay(log);
    DiskFiles disk;
    if (!disk.replace(file, bytes)) return 1;
    std::printf("%zu bytes, the longest section %.*s\n", bytes.size(), static_cast<int>(section.size()),
                section.data());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::atoi(argv[2]) >= 1) return recordLongRun(argv[1], std::strtoull(argv[2], nullptr, 10));
    if (const int code = argc == 3 ? writeCrafted(argv[1], argv[2]) : 2; code != 2) return code;
    std::fprintf(stderr, "usage: make_long_replay FILE MINUTES\n       make_long_replay FILE times|steps|keys|waits|files\n");
    return 2;
}
