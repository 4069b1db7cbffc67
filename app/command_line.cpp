#include "app/command_line.h"

#include <string_view>

namespace vexel {

const char helpText[] =
    "usage: vexel [--record FILE | --replay FILE [--speed N] | --check FILE]\n"
    "  (no option)      play\n"
    "  --record FILE    play, and write the whole run into FILE, a replay\n"
    "  --replay FILE    play the replay back in the window; Escape twice ends it (a file\n"
    "                   that cannot be read is refused first, as --check refuses it)\n"
    "  --speed N        with --replay: N times as fast, 1 to 16\n"
    "  --check FILE     play the replay back without a window, as fast as it goes, and say\n"
    "                   whether it came out as recorded (exit code 0, 1 if not, 2 if the\n"
    "                   file cannot be read: said on standard error)\n"
    "  --version        the version of this build\n"
    "  --help           this text\n";

const char versionText[] = "vexel " VEXEL_VERSION "\n";

namespace {

CommandLine wrong(const std::string& why) {
    CommandLine line;
    line.action = CommandLine::Action::wrong;
    line.error = why;
    return line;
}

bool readSpeed(std::string_view text, unsigned& speed) {
    if (text.empty() || text.size() > 2) return false;
    unsigned value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + static_cast<unsigned>(digit - '0');
    }
    if (value < 1 || value > 16) return false;
    speed = value;
    return true;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool speedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") return {CommandLine::Action::help, "", 1, ""};
        if (option == "--version") return {CommandLine::Action::version, "", 1, ""};
        const bool takesFile = option == "--record" || option == "--replay" || option == "--check";
        if (!takesFile && option != "--speed") return wrong("unknown option " + std::string(option));
        if (i + 1 == argc) return wrong(std::string(option) + " needs a value");
        const std::string_view value = argv[++i];
        if (option == "--speed") {
            if (!readSpeed(value, line.speed)) return wrong("--speed takes a whole number from 1 to 16");
            speedGiven = true;
            continue;
        }
        if (line.action != CommandLine::Action::play) return wrong("only one of --record, --replay and --check");
        line.action = option == "--record" ? CommandLine::Action::record
                      : option == "--replay" ? CommandLine::Action::replay
                                             : CommandLine::Action::check;
        line.file = value;
    }
    if (speedGiven && line.action != CommandLine::Action::replay) return wrong("--speed goes with --replay");
    return line;
}

}  // namespace vexel
