#pragma once
// The seven texts of the tests' own picture file, and a way to give them to the game
// without one: entry 1 is the title that the play screen and the menus show.

#include <string>
#include <vector>

#include "engine/game_state.h"

namespace vexel::testing {

inline const std::vector<std::string> testInfoTexts{
    "   V E X E L   ", "Bricksclear", "THANKS_ALOT", "BonusForVexels", "FORPLAYING", "Built by team ", "Version 1.0"};

// infoText 1 to 7 as the tests' picture file holds them.
inline void useTestInfoTexts() {
    for (std::size_t text = 1; text <= testInfoTexts.size(); ++text) infoText[text] = testInfoTexts[text - 1];
}

}  // namespace vexel::testing
