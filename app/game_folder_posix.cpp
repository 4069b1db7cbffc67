// The game folder on Linux is the folder the program is started in: `make play` starts it
// in its run folder, the installed game's launcher in the player's own.
#include "app/game_folder.h"

namespace vexel::app {

std::string enterGameFolder(std::string&, const platform::PlayerPlaces&) { return ""; }

}  // namespace vexel::app
