/*
 * Writes the help text at compile time from the table of options, and reads the command line by
 * that same table, so an option added there shows up in both. readCommandLine looks up each word,
 * takes the value that follows where one is due, and returns at the first mistake. Options that
 * only modify a mode are set aside and matched with the mode once all words are read, so their
 * order is free.
 */
#include "app/command_line.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace vexel {

namespace {

// The help's text into `to`, or only counted while `to` is null; its length. The usage
// line names each mode with the options that go with it; then a line for each option,
// its help's further lines under its first.
constexpr std::size_t writeHelp(char* to) {
    // The spaces written out after the line break in entry must be as many as this, or further
    // help lines stand out of line with the first.
    constexpr std::size_t column = 19;
    std::size_t at = 0, lineStart = 0;
    // Counts the same whether it writes or not, so the counting pass and the writing pass agree on
    // the length.
    const auto put = [&](std::string_view text) {
        for (const char c : text) {
            if (to != nullptr) to[at] = c;
            if (c == '\n') lineStart = at + 1;
            ++at;
        }
    };
    // Pads the name and value up to the column: "  --record FILE" is 15 characters, so four spaces
    // follow.
    const auto entry = [&](std::string_view name, std::string_view value, std::string_view help) {
        put("  ");
        put(name);
        if (!value.empty()) put(" "), put(value);
        while (at - lineStart < column) put(" ");
        for (const char c : help) put(c == '\n' ? std::string_view("\n                   ") : std::string_view(&c, 1));
        put("\n");
    };
    put("usage: vexel [");
    std::string_view between;
    for (const Option& mode : options) {
        if (!takesFile(mode)) continue;
        put(between), put(mode.name), put(" "), put(mode.value);
        between = " | ";
        for (const Option& with : options)
            if (with.with == mode.name) put(" ["), put(with.name), put(" "), put(with.value), put("]");
    }
    put("]\n");
    entry("(no option)", "", "play");
    for (const Option& option : options) entry(option.name, option.value, option.help);
    return at;
}

constexpr std::size_t helpLength = writeHelp(nullptr);
// The extra element stays zero and ends the text, which is printed as a C string.
constexpr std::array<char, helpLength + 1> helpWritten = [] {
    std::array<char, helpLength + 1> text{};
    writeHelp(text.data());
    return text;
}();

}  // namespace

const char* const helpText = helpWritten.data();

const char versionText[] = "vexel " VEXEL_VERSION "\n";

namespace {

CommandLine wrong(const std::string& why) {
    CommandLine line;
    line.action = CommandLine::Action::wrong;
    line.error = why;
    return line;
}

// Two digits at most keep the value from overflowing; "07" reads as 7, "+4" is refused. On failure
// speed is left as it was.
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

const Option* optionNamed(std::string_view name) {
    for (const Option& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

// "--record, --replay and --check": the modes, of which a run takes one.
std::string modeNames() {
    // The latest name is held back in last, so that " and " rather than a comma can go before the
    // final one.
    std::string names, last;
    for (const Option& option : options) {
        if (!takesFile(option)) continue;
        if (!last.empty()) names += (names.empty() ? "" : ", ") + last;
        last = option.name;
    }
    return names + " and " + last;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    std::vector<const Option*> modifiers;  // the options given that go with a mode: --speed, --to
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const Option* option = optionNamed(word == "-h" ? "--help" : word);
        if (option == nullptr) return wrong("unknown option " + std::string(word));
        // --help and --version answer at once: later words are not looked at, and what was read
        // before is dropped.
        if (option->value.empty()) return {option->action, "", 1, "", ""};
        if (i + 1 == argc) return wrong(std::string(word) + " needs a value");
        const std::string_view value = argv[++i];
        if (!option->with.empty()) {
            // Any modifier other than --to is read as a speed, so a new one needs its own branch
            // here.
            if (option->name == "--to")
                line.url = value;
            else if (!readSpeed(value, line.speed))
                return wrong("--speed takes a whole number from 1 to 16");
            modifiers.push_back(option);
            continue;
        }
        // play stands for no mode chosen yet, so a second mode is refused even when it repeats the
        // first.
        if (line.action != CommandLine::Action::play) return wrong("only one of " + modeNames());
        line.action = option->action;
        line.file = value;
    }
    // --speed 4 alone leaves the action at play, which is not --replay's, and is refused. Each
    // modifier's partner must itself be in the table, as the lookup's result is used unchecked.
    for (const Option* modifier : modifiers)
        if (optionNamed(modifier->with)->action != line.action)
            return wrong(std::string(modifier->name) + " goes with " + std::string(modifier->with));
    return line;
}

}  // namespace vexel
