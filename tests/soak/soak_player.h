#pragma once
// A player for long runs on the headless backend: it types random keys into whole
// program runs (play, menus, options, pause codes, saving and loading, the game-end
// screens, the exit banner) and checks the game state's invariants after every pass.

#include <cstdint>
#include <string>
#include <vector>

namespace vexel::soak {

struct SoakResult {
    long pieces = 0;
    long games = 0;         // new games begun, from the start menu or the end screens
    long programRuns = 0;
    std::uint64_t passesChecked = 0;
    std::vector<std::string> violations;  // the first few broken invariants
    long residentAfterWarmUpKb = 0;       // after the first tenth of the pieces
    long residentAtEndKb = 0;
};

// Plays until `pieces` pieces have had their turn, in the current directory, which it
// fills with the game's files.
SoakResult runSoak(long pieces, std::uint64_t seed);

}  // namespace vexel::soak
