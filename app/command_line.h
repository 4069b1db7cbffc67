#pragma once
// The program's options, read by their table (app/options.h).

#include <string>

#include "app/options.h"

namespace vexel {

struct CommandLine {
    using Action = RunAction;
    Action action = Action::play;
    std::string file;
    unsigned speed = 1;
    std::string url;    // --to: where --send sends
    std::string error;  // for Action::wrong
};

CommandLine readCommandLine(int argc, const char* const* argv);

// The help, written from the table of options.
extern const char* const helpText;
// "vexel" and the build's version.
extern const char versionText[];

}  // namespace vexel
