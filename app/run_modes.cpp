#include "app/run_modes.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "app/starting_console.h"
#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/access/disk_files.h"
#include "files/access/utf8_path.h"
#include "files/game_files.h"
#include "files/start_up.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/run_in_window.h"
#include "replay/check_progress.h"
#include "replay/replay_run.h"

namespace vexel::app {

using platform::Backend;

namespace {

// For the figures printed with VEXEL_STATS=1: the speed the count-down measured.
std::string measuredSpeed() { return "ticksPerSecond " + std::to_string(ticksPerSecond); }

// A run whose start-up found its files missing has failed, however it then ended (Enter
// at the report, or the window closed): one line names them and the folder, exit code 1.
int afterStartUp(int code) {
    if (missingAtStartUp.empty()) return code;
    std::string names;
    for (const std::string& name : missingAtStartUp) names += (names.empty() ? "" : ", ") + name;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    std::fprintf(stderr, "vexel: cannot start: %s missing in %s\n", names.c_str(), utf8Of(folder).c_str());
    return 1;
}

// A replay that cannot be played back is refused before anything runs, in one line.
int refused(const replay::ReplayReading& reading) {
    std::fprintf(stderr, "vexel: cannot replay: %s\n", reading.error.c_str());
    return 2;
}

}  // namespace

int recordOn(Backend& machine, const std::string& file) {
    removeStaleTemporaries(".", writtenFileNames());
    const std::filesystem::path target = pathOf(file);
    removeStaleTemporaries(target.has_parent_path() ? utf8Of(target.parent_path()) : ".", {utf8Of(target.filename())});
    bool keptSoFar = true;
    auto keep = [&](const std::string& soFar) {
        const bool kept = replay::keepRecordingSoFar(soFar, file);
        if (!kept && keptSoFar)
            std::fprintf(stderr, "vexel: the replay cannot be kept in %s while the run goes on\n", file.c_str());
        keptSoFar = kept;
    };
    DiskFiles disk;
    const replay::RecordedRun run = replay::recordRun(machine, disk, keep);
    return replay::keepRecording(run.replay, file) ? afterStartUp(run.code) : 1;
}

namespace {

// Plays a replay that was read and found sound back on `machine`.
int playReadReplay(Backend& machine, replay::ReplayLog log, unsigned speed) {
    const std::uint64_t steps = log.steps;
    const replay::ReplayOutcome outcome = replay::playBackOn(machine, std::move(log), speed);
    // The verdict, as --check gives it, on standard output; refusals alone go to standard
    // error.
    if (outcome.verdict.empty() && outcome.cut)
        std::printf("the replay ends at pass %llu, where its recording was cut\n", static_cast<unsigned long long>(steps));
    if (outcome.verdict.empty()) return 0;
    std::printf("the replay %s\n", outcome.verdict.c_str());
    return 1;
}

}  // namespace

int replayOn(Backend& machine, const std::string& file, unsigned speed) {
    replay::ReplayReading reading = replay::readReplay(file);
    if (!reading.ok) return refused(reading);
    return playReadReplay(machine, std::move(reading.log), speed);
}

namespace {

// What the window's modes are handed beside the window: their file, the replay read from
// it, and the speed.
std::string modeFile;
replay::ReplayLog modeReplay;
unsigned modeSpeed = 1;

int playInWindow(Backend& window) {
    platform::BackendScope scope(window);
    return afterStartUp(platform::runProgram(&mainProgram));
}
int recordInWindow(Backend& window) { return recordOn(window, modeFile); }
int replayInWindow(Backend& window) { return playReadReplay(window, std::move(modeReplay), modeSpeed); }

// A run in the window, which opens as the player left it last time. Only a run that had
// its window keeps the settings: one that never opened it changed nothing.
int inWindow(int (*run)(Backend& window)) {
    const SettingsAtStart start = loadSettings();
    platform::WindowSettings settings = start.reading.settings;
    const platform::WindowRun ran = platform::runInWindow(run, settings, &measuredSpeed);
    if (ran.opened) keepSettings(start, settings);
    return ran.exitCode;
}

}  // namespace

int play() {
    removeStaleTemporaries(".", writtenFileNames());
    DiskFiles disk;
    FileAccessScope access(disk);
    return inWindow(&playInWindow);
}

int record(const std::string& file) {
    if (const std::string why = replay::cannotRecordTo(file); !why.empty()) {
        std::fprintf(stderr, "vexel: cannot record: %s\n", why.c_str());
        return 2;
    }
    modeFile = file;
    return inWindow(&recordInWindow);
}

// The replay is read and checked before the window opens: a file that cannot be played
// is refused as the check refuses it, with or without a display.
int replay(const std::string& file, unsigned speed) {
    replay::ReplayReading reading = replay::readReplay(file);
    if (!reading.ok) return refused(reading);
    modeReplay = std::move(reading.log);
    modeSpeed = speed;
    return inWindow(&replayInWindow);
}

// Plays the replay back on the headless machine as fast as it goes and prints one line
// per game and the verdict. Exit code 0 identical (up to its end, or up to where a
// recording that was killed was cut), 1 diverged, 2 the file cannot be read.
int check(const std::string& file) {
    replay::ReplayReading reading = replay::readReplay(file);
    if (!reading.ok) return refused(reading);
    const replay::ReplaySummary recorded = replay::summaryOf(reading.log);
    platform::HeadlessBackend machine;
    replay::ReplayOutcome outcome;
    {
        replay::CheckProgress progress(stderr, recorded.steps, reportsReachATerminal());
        machine.onSleep([&] { progress.update(replay::playedBackSoFar()); });
        outcome = replay::playBackOn(machine, std::move(reading.log), 1);
    }
    std::fputs(replay::checkReport(recorded, outcome).c_str(), stdout);
    return outcome.verdict.empty() ? 0 : 1;
}

}  // namespace vexel::app
