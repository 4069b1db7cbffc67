#pragma once
// The program's options, the one table of them: the command line reads by it, `--help`
// prints it, and tools/make_texts writes from it the README's table of options, the
// manual page's synopsis and options, and the launcher's list of the options that take a
// file (`make test` checks that the committed README and manual page say what it says).

#include <string_view>

namespace vexel {

// What a run does, as its command line asks.
enum class RunAction { play, record, replay, check, send, help, version, wrong };

struct Option {
    std::string_view name;   // as typed: "--record"
    std::string_view value;  // the word after it in the help ("FILE": a file's name), or "" for none
    RunAction action;        // what the option makes the run do; play for one that only modifies another
    std::string_view with;   // the option this one goes with, or ""
    // The help's text: lines of at most 60 characters, one '\n' between them.
    std::string_view help;
    // The manual page's and the README's text, one paragraph: `--option` is an option,
    // *WORD* a word to put in its place.
    std::string_view manual;
};

inline constexpr Option options[] = {
    {"--record", "FILE", RunAction::record, "", "play, and write the whole run into FILE, a replay",
     "play as usual and write the whole run into *FILE*, a replay, also when the window is closed in the middle "
     "of a game"},
    {"--replay", "FILE", RunAction::replay, "",
     "play the replay back in the window; Escape twice ends it (a file\n"
     "that cannot be read is refused first, as --check refuses it);\n"
     "FILE may be a run's http:// or https:// address in a world table",
     "play the replay back in the window as it was played; the keys do not reach the game, and Esc twice in a row "
     "or closing the window ends it; the file is read and checked before the window opens, and one that cannot be "
     "played back is refused as `--check` refuses it. *FILE* may be the http:// or https:// address of a run in a "
     "world table (such as *URL*/api/runs/*ID*), fetched before the window opens; a fetch that fails is said in "
     "one line, with exit status 2"},
    {"--speed", "N", RunAction::play, "--replay", "with --replay: N times as fast, 1 to 16",
     "with `--replay`: N times as fast, 1 to 16"},
    {"--check", "FILE", RunAction::check, "",
     "play the replay back without a window, as fast as it goes, and say\n"
     "whether it came out as recorded (exit code 0, 1 if not, 2 if the\n"
     "file cannot be read: said on standard error)",
     "play the replay back without a window, as fast as the machine goes, print one line per game (score, lines, "
     "level) and whether the run came out as recorded; the exit status is 0 when it did, 1 when it diverged, 2 "
     "when the file cannot be read"},
    {"--send", "FILE", RunAction::send, "",
     "send the run's file to a scores service and say its answer (exit\n"
     "code 0 kept, 1 refused, 2 the service not reached)",
     "send the run's file, as it is, to the scores service at `--to`'s address, which checks the run and keeps "
     "each game of it that ended with a name typed; print the place of each in the world table, or why the run "
     "was refused. The file holds the whole run: every key pressed, the names typed and the times of day the "
     "machine read; nothing else is sent. The exit status is 0 when the run was kept, 1 when it was refused, 2 "
     "when the service was not reached (or is busy) or the file cannot be read"},
    {"--to", "URL", RunAction::play, "--send", "with --send: the service's address, http://HOST:PORT",
     "with `--send`: the scores service's address, such as http://127.0.0.1:8650 (the run goes to *URL*/api/runs); "
     "there is no default"},
    {"--version", "", RunAction::version, "", "the version of this build",
     "print the version of this build, as vexel *VERSION*, and end"},
    {"--help", "", RunAction::help, "", "this text", "the options in short"},
};

// An option that takes a file: a run's mode, of which a command line names one at most.
constexpr bool takesFile(const Option& option) { return option.value == "FILE"; }

}  // namespace vexel
