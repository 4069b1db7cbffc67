// Writes facts.js: what the web page must know of the game, taken from the game's own
// constants, so the page never keeps a copy of them: the picture's size, the scan codes
// of the keys the page translates, the keys a pad's buttons stand for, the files shipped
// with the game, the files the game writes (which the page keeps), the silence after a
// tone before the sound is suspended, and a replay's longest length.
//   make_web_facts OUTPUT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/game_files.h"
#include "files/high_scores.h"
#include "files/picture_file.h"
#include "files/start_up.h"
#include "platform/crt/key_codes.h"
#include "platform/crt/pad_keys.h"
#include "platform/crt/silence_gap.h"
#include "platform/graphics/framebuffer.h"
#include "replay/replay_file.h"
#include "shipped_files.h"

namespace {

using namespace vexel;

std::string entry(const char* name, int value) { return std::string(name) + ": " + std::to_string(value); }
std::string pair(const char* name, int character, int scanCode) {
    return std::string(name) + ": [" + std::to_string(character) + ", " + std::to_string(scanCode) + "]";
}

// The shipped files are the ones the game looks for under its own names.
constexpr bool shippedAs(const char* name, ShippedFile::Kept kept) {
    for (const ShippedFile& file : shippedFiles)
        if (std::string_view(file.name) == name) return file.kept == kept;
    return false;
}
static_assert(std::size(shippedFiles) == 3 && shippedAs(driverFileName, ShippedFile::following) &&
              shippedAs(pictureFileName, ShippedFile::following) && shippedAs(highScoreFileName, ShippedFile::once));

// The names of the shipped files (with onlyOnce, of those shipped once) as a list of JavaScript.
std::string shipped(bool onlyOnce) {
    std::string list;
    for (const ShippedFile& file : shippedFiles)
        if (!onlyOnce || file.kept == ShippedFile::once) list += (list.empty() ? "'" : ", '") + std::string(file.name) + "'";
    return list;
}

std::string facts() {
    std::string scans = entry("ArrowUp", scan::up) + ", " + entry("ArrowDown", scan::down) + ", " +
                        entry("ArrowLeft", scan::left) + ", " + entry("ArrowRight", scan::right) + ", " +
                        entry("Home", scan::home) + ", " + entry("End", scan::end) + ", " +
                        entry("PageUp", scan::pageUp) + ", " + entry("PageDown", scan::pageDown) + ", " +
                        entry("Insert", scan::insert) + ", " + entry("Delete", scan::del);
    for (int f = 1; f <= 10; ++f) scans += ", " + entry(("F" + std::to_string(f)).c_str(), scan::f1 + f - 1);
    const std::string named = pair("Enter", key::enter, scan::enter) + ", " + pair("Escape", key::escape, scan::escape) +
                              ", " + pair("Backspace", key::backspace, scan::backspace) + ", " +
                              pair("Tab", key::tab, scan::tab);
    std::string pad;
    for (const platform::PadKey& key : platform::padKeys)
        pad += (pad.empty() ? "" : ", ") + pair(key.name, key.stroke.character, key.stroke.scanCode);
    std::string written;
    for (const std::string& name : writtenFileNames()) written += (written.empty() ? "'" : ", '") + name + "'";
    return "// Made by tools/make_web_facts from the game's own constants at build time.\n"
           "var VexelFacts = {\n"
           "  screenWidth: " +
           std::to_string(platform::screenWidth) +
           ",\n"
           "  screenHeight: " +
           std::to_string(platform::screenHeight) +
           ",\n"
           "  // Extended keys: 0 and this scan code.\n"
           "  scans: {" +
           scans +
           "},\n"
           "  // Keys that type a character: the character and its scan code.\n"
           "  named: {" +
           named +
           "},\n"
           "  // What a pad's buttons stand for: the character and the scan code.\n"
           "  padKeys: {" +
           pad +
           "},\n"
           "  // The files shipped with the game, and those of them that are the player's once there.\n"
           "  shippedFiles: [" +
           shipped(false) +
           "],\n"
           "  shippedOnce: [" +
           shipped(true) +
           "],\n"
           "  // The files the game writes; the high-score table among them, written when a game\n"
           "  // has ended with a name entered.\n"
           "  writtenFiles: [" +
           written +
           "],\n"
           "  highScoreFile: '" +
           highScoreFileName +
           "',\n"
           "  // Milliseconds of silence after a tone before the sound is suspended.\n"
           "  silenceGap: " +
           std::to_string(platform::silenceGapMicros / 1000) +
           ",\n"
           "  // No replay file is longer.\n"
           "  replayFileLimit: " +
           std::to_string(replay::replayFileLimit) +
           "\n"
           "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_web_facts OUTPUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << facts();
    if (!out) {
        std::fprintf(stderr, "make_web_facts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
