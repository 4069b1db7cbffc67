#pragma once
// The program's options.

#include <string>

namespace vexel {

struct CommandLine {
    enum class Action { play, record, replay, check, help, wrong } action = Action::play;
    std::string file;
    unsigned speed = 1;
    std::string error;  // for Action::wrong
};

CommandLine readCommandLine(int argc, const char* const* argv);

extern const char helpText[];

}  // namespace vexel
