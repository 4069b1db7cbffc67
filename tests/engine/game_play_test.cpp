/*
 * Runs the whole program once on scripted keys and checks what two games leave behind.
 * typeTwoGames queues the keys before mainProgram starts, a callback notes the score at each wait
 * in graphics mode, and the scoring rule then ties together the score, the well and the high-score
 * file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/high_scores.h"
#include "platform/crt/key_buffer.h"
#include "platform/crt/text_screen.h"
#include "platform/graphics/graph.h"
#include "tests/files/picture_fixture.h"

namespace vexel::testing {
namespace {

using GamePlayTest = WholeRunTest;

TEST_F(GamePlayTest, TwoWholeGamesFromTheSplashToTheBanner) {
    typeTwoGames();
    std::vector<std::uint16_t> finalScores;
    machine.onWaitForKey([&] {
        if (graphicsOpen()) finalScores.push_back(score);
    });
    mainProgram();

    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u);
    EXPECT_EQ(ticksPerSecond, 1000);
    ASSERT_EQ(finalScores.size(), 2u) << "one message box per game";
    EXPECT_EQ(finalScores[1], score);
    EXPECT_EQ(lines, 0);
    int cells = 0;
    for (int column = 1; column <= 10; ++column)
        for (int row = 1; row <= 20; ++row) cells += board[column][row] != 0;
    // Every piece scored 3 x level + 20 at level 1; all but the last were stored.
    ASSERT_EQ(score % 23, 0);
    // Ten pieces, for example, make 230 points and leave 36 cells: no row was cleared, so nine
    // stored pieces keep four cells each and the last adds none.
    const int pieces = score / 23;
    EXPECT_GT(pieces, 5);
    EXPECT_EQ(cells, 4 * (pieces - 1));
    bool topReached = false;
    for (int column = 1; column <= 10; ++column) topReached |= board[column][2] != 0;
    EXPECT_TRUE(topReached) << "the game ended on a full well";

    const std::string first = std::to_string(finalScores[0]) + " Tester\r\n";
    const std::string second = std::to_string(finalScores[1]) + " Two\r\n";
    // On equal scores the second game is expected above the first.
    std::string expected = finalScores[1] >= finalScores[0] ? second + first : first + second;
    // Empty entries fill the table up to nine lines.
    for (int i = 0; i < 7; ++i) expected += "0 \r\n";
    EXPECT_EQ(readFile("vexel.his"), expected);
    EXPECT_FALSE(graphicsOpen());
    EXPECT_EQ(platform::textScreen.cell(1, 1).character, '=') << "the exit banner";
}

}  // namespace
}  // namespace vexel::testing
