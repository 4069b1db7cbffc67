#pragma once
// The entries a checked run makes: each game that ended with a name entered, with the
// name as the game wrote it into its table of high scores, and how long the game lasted
// and when it ended by the run's own times.

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay_log.h"

namespace vexel::service {

struct GameOfRun {
    int game = 0;  // 1 for the run's first game
    std::string name;
    int score = 0, lines = 0, level = 0;
    std::int64_t endMillis = 0;       // into the run
    std::int64_t durationMillis = 0;  // from the previous game's end, or the run's start
    std::uint64_t endStep = 0;        // the pass the game ended at
};

std::vector<GameOfRun> gamesOf(const replay::ReplayLog& log);

// The milliseconds of the run up to `step`, by the recorded times of its whole blocks
// of steps.
std::int64_t millisAtStep(const replay::ReplayLog& log, std::uint64_t step);

}  // namespace vexel::service
