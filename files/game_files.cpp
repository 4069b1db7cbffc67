/*
 * Gathers the names of the files the game writes from the modules that own them, and compares a
 * name exactly, case included, with these and the picture and driver files' names.
 */
#include "files/game_files.h"

#include <algorithm>

#include "files/high_scores.h"
#include "files/picture_file.h"
#include "files/saved_game_file.h"
#include "files/start_up.h"

namespace vexel {

std::vector<std::string> writtenFileNames() {
    std::vector<std::string> names{highScoreFileName};
    for (int slot = 0; slot <= 9; ++slot) names.push_back(slotFileName(slot));
    return names;
}

bool isGameFile(std::string_view name) {
    const std::vector<std::string> written = writtenFileNames();
    return name == driverFileName || name == pictureFileName || std::find(written.begin(), written.end(), name) != written.end();
}

}  // namespace vexel
