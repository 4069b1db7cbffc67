// The saved-game reader: any file either loads values the game could have written, or
// changes nothing. What loads saves and loads again to the same game.

#include <cstdint>
#include <string_view>

#include "engine/game_state.h"
#include "engine/scoring.h"
#include "files/saved_game_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace vexel;

// Sets a valid baseline before each load, so a refused file can be compared with known values and
// a reload cannot pass on leftovers from the load before.
void knownState() {
    clearGameState();
    ticksPerSecond = 1000;
    score = 1234;
    level = 3;
    lines = 9;
    fallInterval = fallIntervalFor(3);
    for (int type = 1; type <= 7; ++type) {
        pieceColor[type] = static_cast<std::uint8_t>(type);
        piecePattern[type] = 1;
    }
    board[5][20] = 2;
}

// Checks the limits a loaded game must keep: the fall interval has to match the level, and a cell
// holds 0 to 7, so an 8 fails.
bool inRange() {
    if (score > scoreCap || level < 1 || level > 132 || fallInterval != fallIntervalFor(level)) return false;
    for (int type = 1; type <= 7; ++type)
        if (pieceColor[type] < 1 || pieceColor[type] > 14 || piecePattern[type] < 1 || piecePattern[type] > 11)
            return false;
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row)
            if (board[column][row] > 7) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    knownState();
    const std::string before = formatSavedGame();
    const bool loaded = loadSavedGame(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!loaded) {
        FUZZ_CHECK(formatSavedGame() == before);
        FUZZ_CHECK(board[5][20] == 2);
        return 0;
    }
    FUZZ_CHECK(inRange());
    const std::string saved = formatSavedGame();
    // Going back to the baseline makes the second load prove itself: a score it failed to restore
    // would stay 1234 and, unless the saved one was also 1234, show in the text comparison.
    knownState();
    FUZZ_CHECK(loadSavedGame(saved));
    FUZZ_CHECK(formatSavedGame() == saved);
    return 0;
}
