#pragma once
// A picture file of the tests' own, written into the test's directory with the same code
// that writes the game's.

#include <string>
#include <vector>

#include "tests/info_texts.h"
#include "tests/test_support.h"

namespace vexel::testing {

class PictureFileTest : public GameTest {
protected:
    // The banner is ten lines: '=' rows around numbered lines.
    void writePictureFile(const std::vector<std::string>& texts = testInfoTexts);
};

// A whole program run from the start: the game's files in place, graphics closed.
class WholeRunTest : public PictureFileTest {
protected:
    void SetUp() override;
    // Two games from the splash to the banner: a few moves while pieces fall, never
    // enough to fill a row, a name for the table after each game, Enter for the second
    // game and Escape after it.
    void typeTwoGames();
};

}  // namespace vexel::testing
