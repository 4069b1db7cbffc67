// The long soak run: `make soak` plays PIECES pieces (10000 unless told) from SEED.
//   vexel_soak [PIECES [SEED]]

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "tests/soak/soak_player.h"

int main(int argc, char** argv) {
    const long pieces = argc > 1 ? std::atol(argv[1]) : 10'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    // The random number gives this run a folder of its own, so the files runSoak writes into the
    // current directory stay apart from those of other runs.
    const auto folder = std::filesystem::temp_directory_path() / ("vexel-soak-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const auto start = std::chrono::steady_clock::now();
    const auto result = vexel::soak::runSoak(pieces, seed);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The process steps out of the folder before deleting it, because some systems refuse to
    // remove a directory that is still the current one.
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    // The check stores at most ten violations, so a printed count of 10 means ten or more.
    std::cout << "soak: " << result.pieces << " pieces, " << result.games << " games, " << result.programRuns
              << " program runs, " << result.passesChecked << " passes checked, " << result.violations.size()
              << " invariant violations, " << seconds << " s\n";
    for (const auto& violation : result.violations) std::cout << "  " << violation << '\n';
    // Everything the game keeps has a fixed size: after the warm-up nothing may grow.
    const long growth = result.residentAtEndKb - result.residentAfterWarmUpKb;
    std::cout << "soak: resident " << result.residentAfterWarmUpKb << " kB after the first tenth of the pieces, "
              << result.residentAtEndKb << " kB at the end (at most 1024 kB more)\n";
    // With 5000 kB after the warm-up, 6024 kB at the end still returns 0, while 6025 kB returns 1.
    return result.violations.empty() && growth <= 1024 ? 0 : 1;
}
