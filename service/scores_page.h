#pragma once
// The small page of the world table at /: the best entries, each with its run's file and,
// when the service names the game's page, a link that opens the run there.

#include <string>
#include <string_view>
#include <vector>

#include "service/storage.h"

namespace vexel::service {

// Text made safe inside HTML: the markup characters as entities, control characters as
// U+FFFD. Names are shown inside <bdi>, so a right-to-left mark in one turns no other text.
std::string escapedHtml(std::string_view text);
// `game`: the game's page, linked as `game?run=ID` (`&run=ID` after a query of its own);
// "" for none.
std::string scoresPage(const std::vector<Entry>& best, const std::string& game = "");

}  // namespace vexel::service
