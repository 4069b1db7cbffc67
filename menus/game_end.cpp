#include "menus/game_end.h"

#include "engine/game_state.h"
#include "engine/read_key.h"
#include "platform/backend/backend.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/play_screen.h"
#include "screen/sound_effects.h"
#include "screen/well.h"

namespace vexel {

namespace {

// Rows s and 21 - s close in from the top and the bottom: black, colour, black, colour.
void fillWell() {
    for (int s = 1; s <= 10; ++s)
        for (int phase = 1; phase <= 4; ++phase) {
            if (phase % 2 == 1) {
                SetFillStyle(solidFill, 0);
                SetColor(0);
            } else {
                SetFillStyle(solidFill, 1 + static_cast<int>(Random(14)));
                SetColor(15);
            }
            for (int column = 1; column <= wellColumns; ++column) drawBlock(cellLeft(column), cellTop(s));
            for (int column = 1; column <= wellColumns; ++column) drawBlock(cellLeft(column), cellTop(21 - s));
            chirpOrWait(255);
        }
}

void drawMessageBox(char kind) {
    zoomFrame(346, 196, 522, 284);
    clearBox(347, 197, 521, 283);
    SetColor(15);
    Rectangle(351, 201, 517, 279);
    SetFillStyle(solidFill, 9);
    Bar(352, 202, 516, 278);
    OutTextXY(434, 240, kind == 'o' ? "GAME OVER" : "YOU WIN");
}

void drawNameLine(const std::string& name) {
    clearBox(110, 266, 530, 286);
    OutTextXY(320, 276, name);
    if (name.empty()) return;
    const int width = TextWidth(name);
    Line(320 - width / 2, 286, 320 + width / 2, 286);
}

// Characters 32 to 122 are typed, Backspace takes one back; Enter or the twentieth
// character ends the entry. A key that comes as 0 and a scan code is read one character
// at a time, as any other: the 0 types nothing and the scan code types its character
// (Page Down a Q, Home a G, Left a K).
std::string enterName() {
    zoomFrame(100, 185, 540, 315);
    clearBox(101, 186, 539, 314);
    Rectangle(102, 187, 538, 313);
    SetTextStyle(defaultFont, horizDir, 1);
    OutTextXY(320, 208, "NEW HIGH SCORE");
    Line(261, 215, 379, 215);
    OutTextXY(180, 240, "Enter your name :");
    SetTextStyle(defaultFont, horizDir, 2);
    std::string name;
    do {
        lastKey = ReadKey();
        if (lastKey >= 32 && lastKey <= 122) name += static_cast<char>(lastKey);
        if (lastKey == key::backspace && !name.empty()) name.pop_back();
        drawNameLine(name);
    } while (lastKey != key::enter && name.size() < maxNameLength);
    return name;
}

void drawTableLines(const HighScoreTable& table, int rank) {
    for (int i = 1; i <= highScoreEntries; ++i) {
        const int y = 105 + 20 * (i - 1);
        SetTextJustify(leftText, centerText);
        SetColor(15);
        OutTextXY(170, y, std::to_string(i) + ".");
        SetColor(i == rank ? 12 : 15);
        OutTextXY(195, y, table[i].name);
        SetColor(15);
        SetTextJustify(centerText, centerText);
        OutTextXY(400, y, std::to_string(table[i].score));
    }
}

// saved is false when the new entry could not be written to the file.
void drawHighScoreTable(const HighScoreTable& table, int rank, bool saved) {
    SetFillStyle(solidFill, 3);
    Bar(4, 4, 635, 475);
    SetTextStyle(defaultFont, horizDir, 1);
    zoomFrame(160, 30, 480, 450);
    clearBox(161, 31, 479, 449);
    Rectangle(162, 32, 478, 448);
    OutTextXY(400, 70, "SCORE");
    Line(377, 80, 423, 80);
    SetTextJustify(leftText, centerText);
    OutTextXY(195, 70, "NAME");
    Line(192, 80, 230, 80);
    drawTableLines(table, rank);
    if (!saved) {
        SetColor(12);
        OutTextXY(320, 300, "THE TABLE COULD NOT BE SAVED");
        SetColor(15);
    }
    Line(162, 320, 478, 320);
    SetColor(13);
    SetTextJustify(leftText, centerText);
    OutTextXY(180, 350, "This is the end of 'Vexel'.");
    OutTextXY(180, 380, "You can press :");
    OutTextXY(180, 400, "<  ESC  > to exit, or");
    OutTextXY(180, 425, "< ENTER > to start a new game");
    SetColor(15);
    SetTextJustify(centerText, centerText);
    SetTextStyle(defaultFont, horizDir, 2);
}

}  // namespace

void gameEnd(char kind) {
    if (soundOn) NoSound();
    Delay(ticksPerSecond);
    flushKeys();
    if (kind == 'o') fillWell();
    if (kind == 'b' && soundOn) {
        soundEffect(150);
        soundEffect(200);
        soundEffect(250);
    }
    // A key held or repeating while the well filled would dismiss the box unseen: the box
    // waits for a key pressed after it is shown, and takes that key whole.
    flushKeys();
    drawMessageBox(kind);
    readWholeKey();
    RecordedScore shown{readHighScores(highScoreFileName), 0, true};
    shown.rank = newRank(shown.table, score);
    if (shown.rank <= highScoreEntries) shown = recordHighScore(highScoreFileName, {score, enterName()});
    drawHighScoreTable(shown.table, shown.rank, shown.saved);
    platform::noteGameEnd(score, lines, level);
    do lastKey = ReadKey();
    while (lastKey != key::enter && lastKey != key::escape);
    if (lastKey == key::enter) {
        newGame();
        drawPlayScreen();
        drawWell('f');
    } else {
        quitRequested = true;
        CloseGraph();
    }
}

}  // namespace vexel
