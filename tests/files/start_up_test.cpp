/*
 * Runs the start-up sequence against a scripted keyboard and clock, from the check for needed
 * files through the count down and splash to the start menu. Each test sets up the files it needs
 * in the working folder and queues its keys before the call, then reads the text screen and the
 * game's global state afterwards. A missing file ends the sequence early with a report and a
 * request to quit.
 */
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "files/access/file_access.h"
#include "files/start_up.h"
#include "platform/crt/crt.h"
#include "platform/crt/text_screen.h"
#include "platform/graphics/graph.h"
#include "tests/files/picture_fixture.h"

namespace vexel::testing {
namespace {

class StartUpTest : public PictureFileTest {
protected:
    void SetUp() override {
        PictureFileTest::SetUp();
        // Closed after the base set-up, so that each test starts in text mode.
        CloseGraph();
    }
};

TEST_F(StartUpTest, FileExistsNeedsAReadableRegularFile) {
    writeFile("here.txt", "x");
    std::filesystem::create_directory("folder");
    EXPECT_TRUE(fileExists("here.txt"));
    EXPECT_FALSE(fileExists("missing.txt"));
    EXPECT_FALSE(fileExists("folder"));
    EXPECT_FALSE(fileExists(""));
}

TEST_F(StartUpTest, AllFilesMissingListsThemInOrderAndWaitsForEnter) {
    // The literal is split because a hex escape takes every hex digit after it, and "a" would
    // become part of the number. Neither these keys nor the arrow may end the report.
    machine.type("\x1B" "a");
    machine.typeExtended(0x48);
    machine.type("\r");
    startUp();
    EXPECT_TRUE(quitRequested);
    EXPECT_FALSE(graphicsOpen());
    EXPECT_EQ(textRow(1), std::string(34, ' ').append("ACCESS ERROR"));
    EXPECT_EQ(textRow(2), std::string(31, ' ').append(18, '='));
    EXPECT_EQ(textRow(4), "File not found :");
    EXPECT_EQ(textRow(6), "EGAVGA.BGI");
    EXPECT_EQ(textRow(7), "VEXEL.PIC");
    EXPECT_EQ(textRow(8), "VEXEL.HIS");
    EXPECT_EQ(textRow(11), "Hey! I hope you can find the above file(s) which I wanted.");
    EXPECT_EQ(textRow(12), "See you next time ...");
    EXPECT_EQ(textRow(14), "Press < ENTER > to exit.");
    EXPECT_EQ(machine.scriptedKeysLeft(), 0u) << "only Enter ended the report";
    EXPECT_EQ(WhereY(), 16);
    // The list keeps the names as the program opens them, while the report shows them in capitals.
    EXPECT_EQ(missingAtStartUp, (std::vector<std::string>{"EGAVGA.BGI", "vexel.pic", "vexel.his"}));
}

TEST_F(StartUpTest, OnlyTheMissingFilesAreListed) {
    writeFile("EGAVGA.BGI", "");
    writePictureFile();
    machine.type("\r");
    startUp();
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(textRow(6), "VEXEL.HIS");
    EXPECT_EQ(textRow(7), "");
    EXPECT_EQ(missingAtStartUp, std::vector<std::string>{"vexel.his"});
}

TEST_F(StartUpTest, TheCountDownMeasuresPassesPerSecond) {
    // The clock starts 40 hundredths into a second, so 600 ms pass before the next one begins;
    // three whole seconds of counting follow, 3600 ms in all.
    machine.setClockStart({10, 0, 0, 40});
    EXPECT_EQ(countDown(), 1000) << "one pass a millisecond";
    EXPECT_EQ(textRow(1), "3  2  1  0");
    EXPECT_EQ(machine.millis(), 600u + 3000u);
}

TEST_F(StartUpTest, TheSequenceEndsInTheStartMenuWithDefaults) {
    writeFile("EGAVGA.BGI", "");
    // An empty score file is enough here, as the check asks only that the file is there.
    writeFile("vexel.his", "");
    writePictureFile();
    machine.typeExtended(0x50);  // at the splash: an arrow, whose second code is dropped
    machine.typeExtended(0x50);  // in the start menu: down to LOAD GAME
    machine.typeExtended(0x50);  // OPTION
    machine.typeExtended(0x50);  // EXIT
    machine.type("\r");
    startUp();
    EXPECT_EQ(textRow(1), "Vexel startup program");
    EXPECT_EQ(textRow(2), std::string(21, '='));
    EXPECT_EQ(textRow(4), "Count down ... 3  2  1  0  DONE.");
    EXPECT_TRUE(quitRequested) << "EXIT was reached with three downs, not four";
    EXPECT_TRUE(missingAtStartUp.empty());
    // The count down's result is kept as the game's speed measure, 1000 with the scripted clock.
    EXPECT_EQ(ticksPerSecond, 1000);
    EXPECT_EQ(infoText[1], testInfoTexts[0]);
    EXPECT_TRUE(soundOn);
    EXPECT_FALSE(gridOn);
    // Entry 0 is a filler, so that piece types 1 to 7 index the table directly.
    const std::uint8_t colours[8] = {0, 3, 4, 1, 2, 6, 5, 14};
    for (int type = 1; type <= 7; ++type) {
        EXPECT_EQ(pieceColor[type], colours[type]);
        EXPECT_EQ(piecePattern[type], 1);
    }
    EXPECT_FALSE(graphicsOpen());
}

}  // namespace
}  // namespace vexel::testing
