#include "menus/pause_screen.h"

#include <string>

#include "engine/game_state.h"
#include "engine/read_key.h"
#include "engine/scoring.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/sound_effects.h"
#include "screen/well.h"
#include "screen/layout.h"

namespace vexel {

namespace {

// Collects codes 60 to 122 (letters and a few signs; never digits) until Space; an
// extended key counts by its second code.
std::string collectWord() {
    std::string word;
    do {
        readWholeKey();
        if (lastKey >= 60 && lastKey <= 122 && word.size() < 20) word += static_cast<char>(lastKey);
    } while (lastKey != ' ');
    return word;
}

struct Letter {
    int text;       // infoText entry
    int character;  // 1-based position in it
    int x, y;
};

// Letter j of the animation; the seventh character of infoText 3 is never shown.
constexpr Letter letterOf(int j) {
    if (j <= 6) return {3, j, 25 * j + 348, 90};
    if (j <= 10) return {3, j + 1, 25 * (j - 6) + 372, 190};
    if (j <= 13) return {5, j - 10, 25 * (j - 10) + 382, 290};
    return {5, j - 10, 25 * (j - 13) + 337, 390};
}

void drawLetters() {
    for (int j = 1; j <= 20; ++j) {
        SetColor(9 + static_cast<int>(Random(6)));
        const Letter letter = letterOf(j);
        const std::string& text = infoText[letter.text];
        if (letter.character <= static_cast<int>(text.size()))
            OutTextXY(letter.x, letter.y, text.substr(letter.character - 1, 1));
        chirpOrWait(static_cast<std::uint8_t>(2 * j + 180));
        Delay(ticksPerSecond / 5);
    }
}

void drawHearts() {
    for (int row = 2; row <= 19; ++row) {
        SetColor(9 + static_cast<int>(Random(6)));
        for (int column = 2; column <= 9; ++column) {
            clearBox(cellLeft(column), cellTop(row), cellLeft(column) + 22, cellTop(row) + 22);
            OutTextXY((column - 1) * 22 + 335, (row - 1) * 22 + 31, "\x03");
            Delay(ticksPerSecond / 25);
        }
    }
}

// Rounds of letters and hearts; a key is looked for only before each round and stays
// waiting for the game.
void letterAndHeartAnimation() {
    while (!KeyPressed()) {
        clearBox(wellBox);
        SetTextStyle(defaultFont, horizDir, 3);
        drawLetters();
        Delay(3u * ticksPerSecond);
        drawHearts();
        Delay(3u * ticksPerSecond);
    }
    SetTextStyle(defaultFont, horizDir, 2);
    SetColor(15);
}

void addPointsSlowly() {
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 20; ++j) {
            addScore(static_cast<std::int16_t>(10 * j));
            Delay(ticksPerSecond / 25);
        }
}

}  // namespace

void pauseScreen() {
    clearBox(wellBox);
    OutTextXY(434, 150, "PAUSED");
    OutTextXY(434, 350, "PRESS SPACE");
    const std::string word = collectWord();
    if (word == infoText[2]) emptyWell();
    if (word == infoText[3]) letterAndHeartAnimation();
    if (word == infoText[4]) addPointsSlowly();
    drawWell('f');
    drawWell('n');
}

}  // namespace vexel
