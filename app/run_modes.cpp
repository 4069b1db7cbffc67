#include "app/run_modes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "app/starting_console.h"
#include "app/the_game.h"
#include "app/world_table.h"
#include "files/access/disk_files.h"
#include "files/access/utf8_path.h"
#include "files/game_files.h"
#include "files/start_up.h"
#include "platform/net/http_client.h"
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

bool setInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

platform::WindowEnvironment readWindowEnvironment() {
    platform::WindowEnvironment environment;
    const char* stats = std::getenv("VEXEL_STATS");
    environment.stats = stats != nullptr && std::strcmp(stats, "1") == 0;
    environment.videoDriverSet = setInEnvironment("SDL_VIDEODRIVER");
    environment.x11 = setInEnvironment("DISPLAY");
    environment.wayland = setInEnvironment("WAYLAND_DISPLAY");
    const char* home = std::getenv("HOME");
    if (home == nullptr) home = std::getenv("USERPROFILE");
    if (home != nullptr) environment.home = home;
    environment.places = platform::readPlayerPlaces();
    return environment;
}

int recordOn(Backend& machine, const std::string& file, WorldTable* table) {
    removeStaleTemporaries(".", writtenFileNames());
    bool keptSoFar = true;
    std::function<void(const std::string&)> keep;
    if (!file.empty()) {
        const std::filesystem::path target = pathOf(file);
        removeStaleTemporaries(target.has_parent_path() ? utf8Of(target.parent_path()) : ".", {utf8Of(target.filename())});
        keep = [&](const std::string& soFar) {
            const bool kept = replay::keepRecordingSoFar(soFar, file);
            if (!kept && keptSoFar)
                std::fprintf(stderr, "vexel: the replay cannot be kept in %s while the run goes on\n", file.c_str());
            keptSoFar = kept;
        };
    }
    DiskFiles disk;
    const replay::RecordedRun run = table != nullptr ? table->record(machine, disk, theGame(), keep)
                                                     : replay::recordRun(machine, disk, theGame(), keep);
    if (file.empty()) return afterStartUp(run.code);
    return replay::keepRecording(run.replay, file) ? afterStartUp(run.code) : 1;
}

namespace {

// Plays a replay that was read and found sound back on `machine`.
int playReadReplay(Backend& machine, replay::ReplayLog log, unsigned speed) {
    const std::uint64_t steps = log.steps;
    const replay::ReplayOutcome outcome = replay::playBackOn(machine, std::move(log), speed, theGame());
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

// A run in the window, which opens as the player left it last time. Only a run that had
// its window keeps the settings: one that never opened it changed nothing.
int inWindow(const SettingsAtStart& start, const std::function<int(Backend& window)>& run,
             const platform::WindowEnvironment& environment) {
    platform::WindowSettings settings = start.reading.settings;
    const platform::WindowRun ran = platform::runInWindow(run, settings, environment, &measuredSpeed);
    if (ran.opened) keepSettings(start, settings);
    return ran.exitCode;
}

int inWindow(const std::function<int(Backend& window)>& run, const platform::WindowEnvironment& environment) {
    return inWindow(loadSettings(environment.places), run, environment);
}

// A run played in the window, recorded to `file` ("": in memory alone) when it is given
// or when the settings name a scores service, whose ticket it takes as it starts and to
// which it sends its games with a name typed.
int playRecorded(const std::string& file, const platform::WindowEnvironment& environment) {
    const SettingsAtStart start = loadSettings(environment.places);
    const std::string scores = scoresAddress(start.reading.settings.scores);
    if (scores.empty()) {
        if (file.empty()) return -1;
        return inWindow(
            start, [&](Backend& window) { return recordOn(window, file); }, environment);
    }
    WorldTable table(scores, environment.places);
    const int code = inWindow(
        start, [&](Backend& window) { return recordOn(window, file, &table); }, environment);
    table.finish();
    return code;
}

}  // namespace

int play(const platform::WindowEnvironment& environment) {
    if (const int code = playRecorded("", environment); code >= 0) return code;
    removeStaleTemporaries(".", writtenFileNames());
    DiskFiles disk;
    FileAccessScope access(disk);
    return inWindow(
        [](Backend& window) {
            platform::BackendScope scope(window);
            return afterStartUp(platform::runProgram(&mainProgram));
        },
        environment);
}

int record(const std::string& file, const platform::WindowEnvironment& environment) {
    if (const std::string why = replay::cannotRecordTo(file); !why.empty()) {
        std::fprintf(stderr, "vexel: cannot record: %s\n", why.c_str());
        return 2;
    }
    return playRecorded(file, environment);
}

bool isWebAddress(const std::string& file) { return file.rfind("http://", 0) == 0 || file.rfind("https://", 0) == 0; }

namespace {

// A run fetched from a web address (a world table's GET /api/runs/ID), read as a file is.
replay::ReplayReading fetchReplay(const std::string& url) {
    const net::HttpAnswer answer = net::get(url, {5000, 30000});
    std::string why = answer.error;
    if (answer.reached() && answer.status != 200) why = "the service answered HTTP " + std::to_string(answer.status);
    if (answer.status == 200 && answer.body.empty()) why = "the answer is empty";
    if (!why.empty()) return {false, "cannot fetch " + url + ": " + why, {}};
    return replay::readReplayBytes(answer.body, replay::pictureDigest(), url);
}

}  // namespace

// The replay is read and checked before the window opens: a file that cannot be played
// is refused as the check refuses it, with or without a display.
int replay(const std::string& file, unsigned speed, const platform::WindowEnvironment& environment) {
    replay::ReplayReading reading = isWebAddress(file) ? fetchReplay(file) : replay::readReplay(file);
    if (!reading.ok) return refused(reading);
    return inWindow([&](Backend& window) { return playReadReplay(window, std::move(reading.log), speed); }, environment);
}

// Plays the replay back on the headless machine as fast as it goes and prints one line
// per game and the verdict, or the refusal. Exit code 0 identical (up to its end, or up
// to where a recording that was killed was cut), 1 diverged, 2 the file cannot be read.
int check(const std::string& file) {
    replay::ReplayReading reading = replay::readReplay(file);
    const std::uint64_t steps = reading.ok ? reading.log.steps : 0;
    replay::RunCheck checked;
    {
        replay::CheckProgress progress(stderr, steps, reportsReachATerminal());
        checked = replay::checkReading(std::move(reading), theGame(), [&](std::uint64_t done) { progress.update(done); });
    }
    std::fputs(checked.report.c_str(), checked.readable ? stdout : stderr);
    return !checked.readable ? 2 : checked.identical ? 0 : 1;
}

replay::RunCheck checkRunBytes(std::string_view bytes) {
    return replay::checkReading(replay::readReplayBytes(bytes, replay::pictureDigest(), "the replay"), theGame());
}

}  // namespace vexel::app
