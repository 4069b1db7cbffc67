#pragma once
// The program's options.

#include <string>

namespace vexel {

struct CommandLine {
    enum class Action { play, record, replay, check, help, version, wrong } action = Action::play;
    std::string file;
    unsigned speed = 1;
    std::string error;  // for Action::wrong
};

CommandLine readCommandLine(int argc, const char* const* argv);

extern const char helpText[];
// "vexel" and the build's version.
extern const char versionText[];

}  // namespace vexel
