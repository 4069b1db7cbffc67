#pragma once
// The small page of the world table at /: the best entries, each with its run's file.

#include <string>
#include <string_view>
#include <vector>

#include "service/storage.h"

namespace vexel::service {

// Text made safe inside HTML: the markup characters as entities, control characters as
// U+FFFD. Names are shown inside <bdi>, so a right-to-left mark in one turns no other text.
std::string escapedHtml(std::string_view text);
std::string scoresPage(const std::vector<Entry>& best);

}  // namespace vexel::service
