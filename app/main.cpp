// The program's entry: the command line chooses the run mode.

// On Windows SDL's own WinMain starts the program and hands this main its command line
// in UTF-8 (SDL_main.h names it SDL_main there); elsewhere the header does nothing.
#include <SDL_main.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/game_folder.h"
#include "app/run_modes.h"
#include "app/send_run.h"
#include "app/starting_console.h"

namespace {

using Action = vexel::CommandLine::Action;

// What is answered without the game folder: the help, the version, a mistake, a run
// sent; -1 for the run modes.
int answerWithoutTheGame(const vexel::CommandLine& options) {
    switch (options.action) {
    case Action::help: std::fputs(vexel::helpText, stdout); return 0;
    case Action::version: std::fputs(vexel::versionText, stdout); return 0;
    case Action::wrong: std::fprintf(stderr, "vexel: %s\n%s", options.error.c_str(), vexel::helpText); return 2;
    case Action::send: return vexel::app::sendRun(options.file, options.url);
    default: return -1;
    }
}

int run(const vexel::CommandLine& options, const vexel::platform::WindowEnvironment& environment) {
    using namespace vexel::app;
    switch (options.action) {
    case Action::record: return record(options.file, environment);
    case Action::replay: return replay(options.file, options.speed, environment);
    case Action::check: return check(options.file);
    default: return play(environment);
    }
}

// In the game folder, the mode the command line asks for. The environment is read here,
// once, and handed to the game folder and the window.
int runInGameFolder(vexel::CommandLine& options) {
    const vexel::platform::WindowEnvironment environment = vexel::app::readWindowEnvironment();
    // A run at a web address is fetched from there, wherever the game folder is.
    std::string placed = vexel::app::isWebAddress(options.file) ? std::string() : options.file;
    if (const std::string error = vexel::app::enterGameFolder(placed, environment.places); !error.empty()) {
        std::fprintf(stderr, "vexel: %s\n", error.c_str());
        return 1;
    }
    if (!vexel::app::isWebAddress(options.file)) options.file = placed;
    return run(options, environment);
}

}  // namespace

int main(int argc, char** argv) {
    vexel::app::reportToStartingConsole();
    vexel::CommandLine options = vexel::readCommandLine(argc, argv);
    if (const int code = answerWithoutTheGame(options); code >= 0) return code;
    const int code = runInGameFolder(options);
    vexel::app::showUnseenReports(code);
    return code;
}
