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

}  // namespace vexel::testing
