/*
 * Drives the text-screen calls as a program would, then reads the result back as row text or as
 * single cells with their attributes. Columns and rows count from 1 on a screen of 80 by 25, and
 * textRow leaves out trailing blanks.
 */
#include <gtest/gtest.h>

#include "platform/crt/crt.h"
#include "platform/crt/text_screen.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using platform::textScreen;

using ConsoleTest = PlatformTest;

TEST_F(ConsoleTest, FieldWidthsRightAlign) {
    Write("ACCESS ERROR", 46);
    WriteLn();
    Write(42, 5);
    // A width smaller than the text neither cuts nor pads it, so all seven letters follow straight
    // after "   42".
    Write("toolong", 3);
    EXPECT_EQ(textRow(1), std::string(34, ' ').append("ACCESS ERROR"));
    EXPECT_EQ(textRow(2), "   42toolong");
}

TEST_F(ConsoleTest, WritingWrapsAtColumn80AndScrollsBelowLine25) {
    for (int row = 1; row <= 25; ++row) {
        GotoXY(1, row);
        Write("line " + std::to_string(row));
    }
    GotoXY(78, 25);
    // Columns 78 to 80 take "abc"; "d" needs a 26th row, so everything scrolls up and the cursor
    // ends after it in column 2.
    Write("abcd");
    EXPECT_EQ(WhereY(), 25);
    EXPECT_EQ(WhereX(), 2);
    EXPECT_EQ(textRow(1), "line 2") << "the screen moved up one line";
    EXPECT_EQ(textRow(24), "line 25" + std::string(70, ' ') + "abc");
    EXPECT_EQ(textRow(25), "d");
}

TEST_F(ConsoleTest, DelLineMovesTheLinesBelowUp) {
    for (int row = 1; row <= 25; ++row) {
        GotoXY(1, row);
        Write(std::to_string(row));
    }
    // Set after the rows are written, so only DelLine can give row 25 this background.
    TextBackground(1);
    GotoXY(5, 14);
    DelLine();
    EXPECT_EQ(textRow(14), "15");
    EXPECT_EQ(textRow(24), "25");
    EXPECT_EQ(textRow(25), "");
    EXPECT_EQ(textScreen.cell(1, 25).attribute >> 4, 1) << "the new last line has the current background";
    EXPECT_EQ(WhereY(), 14);
    GotoXY(1, 25);
    Write("x");
    DelLine();
    EXPECT_EQ(textRow(25), "");
}

TEST_F(ConsoleTest, ColoursAndClearScreen) {
    TextBackground(1);
    TextColor(14);
    ClrScr();
    Write('A');
    TextColor(13);
    Write('B');
    EXPECT_EQ(textScreen.cell(1, 1).attribute, 0x1E);
    EXPECT_EQ(textScreen.cell(2, 1).attribute, 0x1D);
    EXPECT_EQ(textScreen.cell(80, 25).attribute, 0x1E) << "ClrScr fills with the current colours";
    // Only the low three bits count: 9 & 7 is 1.
    TextBackground(9);
    EXPECT_EQ(textScreen.attribute() >> 4, 1) << "backgrounds are 0 to 7";
}

TEST_F(ConsoleTest, GotoXYOutsideTheScreenIsIgnored) {
    GotoXY(10, 5);
    // Each bad call breaks one bound and must change nothing, not even the coordinate that was
    // valid.
    GotoXY(0, 3);
    GotoXY(81, 3);
    GotoXY(3, 26);
    EXPECT_EQ(WhereX(), 10);
    EXPECT_EQ(WhereY(), 5);
}

}  // namespace
}  // namespace vexel::testing
