// The program's entry: the game in a window of the SDL backend, or a replay recorded,
// played back or checked.

#include <cstdio>
#include <string>

#include "engine/command_line.h"
#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/replay_run.h"
#include "platform/sdl/run_in_window.h"

namespace {

using vexel::CommandLine;

// For the figures printed with VEXEL_STATS=1: the speed the count-down measured.
std::string measuredSpeed() { return "ticksPerSecond " + std::to_string(vexel::ticksPerSecond); }

CommandLine options;

int record(vexel::platform::Backend& window) { return vexel::recordInWindow(window, options.file); }
int replay(vexel::platform::Backend& window) { return vexel::replayInWindow(window, options.file, options.speed); }

}  // namespace

int main(int argc, char** argv) {
    options = vexel::readCommandLine(argc, argv);
    switch (options.action) {
    case CommandLine::Action::help: std::fputs(vexel::helpText, stdout); return 0;
    case CommandLine::Action::wrong:
        std::fprintf(stderr, "vexel: %s\n%s", options.error.c_str(), vexel::helpText);
        return 2;
    case CommandLine::Action::record:
        if (const std::string why = vexel::cannotRecordTo(options.file); !why.empty()) {
            std::fprintf(stderr, "vexel: cannot record: %s\n", why.c_str());
            return 2;
        }
        return vexel::platform::runInWindow(&record, measuredSpeed);
    case CommandLine::Action::replay: return vexel::platform::runInWindow(&replay, measuredSpeed);
    case CommandLine::Action::check: return vexel::checkReplay(options.file);
    case CommandLine::Action::play: break;
    }
    return vexel::platform::runInWindow(vexel::mainProgram, measuredSpeed);
}
