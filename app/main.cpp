// The program's entry: the command line chooses the run mode.

// On Windows SDL's own WinMain starts the program and hands this main its command line
// in UTF-8 (SDL_main.h names it SDL_main there); elsewhere the header does nothing.
#include <SDL_main.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/run_modes.h"

int main(int argc, char** argv) {
    const vexel::CommandLine options = vexel::readCommandLine(argc, argv);
    switch (options.action) {
    case vexel::CommandLine::Action::help: std::fputs(vexel::helpText, stdout); return 0;
    case vexel::CommandLine::Action::version: std::fputs(vexel::versionText, stdout); return 0;
    case vexel::CommandLine::Action::wrong:
        std::fprintf(stderr, "vexel: %s\n%s", options.error.c_str(), vexel::helpText);
        return 2;
    case vexel::CommandLine::Action::record: return vexel::app::record(options.file);
    case vexel::CommandLine::Action::replay: return vexel::app::replay(options.file, options.speed);
    case vexel::CommandLine::Action::check: return vexel::app::check(options.file);
    case vexel::CommandLine::Action::play: break;
    }
    return vexel::app::play();
}
