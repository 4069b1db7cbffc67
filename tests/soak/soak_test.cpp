/*
 * Plays 300 pieces from a fixed seed in a temporary directory, reports each stored violation as a
 * separate failure, and requires enough games and passes to show that play really happened.
 */
#include <gtest/gtest.h>

#include "tests/soak/soak_player.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

TEST(Soak, AShortRunOfRandomPlayKeepsEveryInvariant) {
    TemporaryDirectory directory;
    const soak::SoakResult result = soak::runSoak(300, 12345);
    for (const std::string& violation : result.violations) ADD_FAILURE() << violation;
    EXPECT_EQ(result.pieces, 300);
    EXPECT_GT(result.games, 1);
    EXPECT_GT(result.passesChecked, 100'000u);
}

}  // namespace
}  // namespace vexel::testing
