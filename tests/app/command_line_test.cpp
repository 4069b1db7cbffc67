/*
 * Puts whole command lines through readCommandLine() in one table and compares the action, file
 * and speed that come out, or for a refused line the action and that an error is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace vexel::testing {
namespace {

TEST(CommandLine, OptionsAndTheirMistakes) {
    using Action = CommandLine::Action;
    struct Case {
        std::vector<const char*> words;
        Action action;
        const char* file;
        unsigned speed;
    };
    // The speed goes with --replay on either side of it. 16 is accepted while 17 and 0 are
    // refused, and --check takes no speed at all.
    const Case cases[] = {
        {{}, Action::play, "", 1},
        {{"--record", "a.rpl"}, Action::record, "a.rpl", 1},
        {{"--replay", "a.rpl", "--speed", "16"}, Action::replay, "a.rpl", 16},
        {{"--speed", "3", "--replay", "a.rpl"}, Action::replay, "a.rpl", 3},
        {{"--check", "a.rpl"}, Action::check, "a.rpl", 1},
        {{"--help"}, Action::help, "", 1},
        {{"--version"}, Action::version, "", 1},
        {{"--speed", "17", "--replay", "a.rpl"}, Action::wrong, "", 1},
        {{"--speed", "0", "--replay", "a.rpl"}, Action::wrong, "", 1},
        {{"--speed", "2", "--check", "a.rpl"}, Action::wrong, "", 1},
        {{"--record"}, Action::wrong, "", 1},
        {{"--record", "a", "--check", "b"}, Action::wrong, "", 1},
        {{"--fast"}, Action::wrong, "", 1},
    };
    for (const Case& c : cases) {
        // The parser gets the program's name first, as main() would, so the empty case still has
        // one word.
        std::vector<const char*> argv{"vexel"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string shown = argv.size() > 1 ? argv[1] : "(none)";
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == Action::wrong) {
            EXPECT_FALSE(line.error.empty()) << shown;
            // The file and speed of a refused line are not compared.
            continue;
        }
        EXPECT_EQ(line.file, c.file) << shown;
        EXPECT_EQ(line.speed, c.speed) << shown;
    }
}

}  // namespace
}  // namespace vexel::testing
