/*
 * Builds the files a program run needs and scripts the keys for a whole run. The picture file
 * comes from the same builder the tools use, and WholeRunTest adds the other files, a fixed random
 * seed and a time limit, so a run repeats exactly and cannot go on for ever.
 */
#include "tests/files/picture_fixture.h"

#include "engine/game_state.h"
#include "files/high_scores.h"
#include "platform/graphics/graph.h"

#include <fstream>

#include "tools/picture_writer.h"

namespace vexel::testing {

void PictureFileTest::writePictureFile(const std::vector<std::string>& texts) {
    std::vector<std::string> banner{std::string(65, '=')};
    for (int line = 2; line <= 9; ++line) banner.push_back("banner line " + std::to_string(line));
    banner.push_back(std::string(65, '='));
    const auto bytes = tools::buildPictureFile(banner, texts);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // method returns.
    std::ofstream("vexel.pic", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
}

void WholeRunTest::SetUp() {
    PictureFileTest::SetUp();
    clearGameState();
    CloseGraph();
    writeFile("EGAVGA.BGI", "");
    writeFile("vexel.his", formatHighScores({}));
    writePictureFile();
    machine.setSeed(2024);
    machine.setTimeLimit(20'000'000);
}

void WholeRunTest::typeTwoGames() {
    machine.type(" ");     // the splash
    machine.type("\r");    // START NEW GAME
    machine.type("x");     // READY ?
    const std::string moves = "KHPMHHP";
    // The second argument is a time in milliseconds: 40 keys, one every 1.7 seconds, from 12,000
    // to 78,300.
    for (int i = 0; i < 40; ++i) machine.type(std::string(1, moves[i % moves.size()]), 12'000 + 1700 * i);
    // The game-end screens come long after each well is full.
    machine.type("\r" "Tester\r" "\r", 5'000'000);
    machine.type("\r" "Two\r" "\x1B", 10'000'000);
    machine.type("k", 10'000'000);  // the exit banner
}

}  // namespace vexel::testing
