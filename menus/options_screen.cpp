/*
 * Edits the settings directly in the shared game state, so a change holds at once and OK merely
 * leaves the screen. The outer loop redraws the page and acts on an item, while the inner one
 * walks the highlight. Highlights and swatch frames are drawn in exclusive-or mode, so a second
 * drawing in the same colour removes the first. readOneOf leaves the accepted key in lastKey,
 * which the loops then test.
 */
#include "menus/options_screen.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/game_state.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/rect.h"
#include "screen/drawing.h"

namespace vexel {

namespace {

// The items in the order the arrows walk them: sound, grid, the seven pieces' styles,
// the start level and OK; each has its highlight below.
constexpr int itemSound = 0, itemGrid = 1, itemFirstPiece = 2, itemLastPiece = 8, itemStartLevel = 9, itemOk = 10;

// Each piece's frame lies 5 pixels outside its bars in pictures: type 1 has its bar from 146 to
// 190 across and its frame from 141 to 195.
constexpr Rect highlights[11] = {
    {115, 30, 285, 65},   {355, 30, 525, 65},   {141, 95, 195, 149},  {282, 95, 380, 127},
    {423, 95, 477, 171},  {141, 175, 195, 251}, {282, 175, 358, 229}, {423, 175, 499, 229},
    {282, 255, 358, 309}, {120, 420, 312, 450}, {436, 420, 484, 450},
};

// One or two bars per piece type; an empty second bar has x1 = 0.
constexpr Rect pictures[8][2] = {
    {},
    {{146, 100, 190, 144}, {}},
    {{287, 100, 375, 122}, {}},
    {{450, 100, 472, 144}, {428, 122, 450, 166}},
    {{146, 180, 168, 224}, {168, 202, 190, 246}},
    {{309, 180, 331, 202}, {287, 202, 353, 224}},
    {{428, 180, 494, 202}, {428, 202, 450, 224}},
    {{287, 260, 353, 282}, {331, 282, 353, 304}},
};

unsigned char readOneOf(std::initializer_list<std::uint8_t> accepted) {
    do lastKey = ReadKey();
    while (std::find(accepted.begin(), accepted.end(), lastKey) == accepted.end());
    return lastKey;
}

void drawOptionsPage() {
    clearBox(101, 21, 539, 459);
    OutTextXY(200, 50, soundOn ? "SOUND  ON" : "SOUND OFF");
    OutTextXY(440, 50, gridOn ? "GRID  ON" : "GRID OFF");
    for (int type = 1; type <= 7; ++type) {
        SetFillStyle(piecePattern[type], pieceColor[type]);
        for (const Rect& bar : pictures[type])
            if (bar.x1 != 0) Bar(bar.x1, bar.y1, bar.x2, bar.y2);
    }
    for (int c = 1; c <= 14; ++c) {
        SetFillStyle(solidFill, c);
        // Swatch 1 spans x 147 to 167; chooseSwatch, given 119 and 347, frames it from 144 to 170,
        // 3 pixels outside.
        Bar(25 * c + 122, 350, 25 * c + 142, 370);
    }
    for (int p = 1; p <= 11; ++p) {
        SetFillStyle(p, 3);
        Bar(25 * p + 160, 380, 25 * p + 180, 400);
    }
    // At level 0 the item is shown in another colour, as optionsScreen then does not open it.
    SetColor(level == 0 ? 4 : 15);
    OutTextXY(216, 435, "START LEVEL");
    SetColor(15);
    OutTextXY(460, 435, "OK");
}

// Walks a strip of swatches with left and right; the chooser frame is `origin` + 25 per
// swatch. Returns the swatch chosen with Enter, its frame kept on the screen or removed.
int chooseSwatch(int count, int originX, int originY, bool keepFrame) {
    // Starts at the first swatch, whatever style the piece has now.
    int choice = 1;
    auto frame = [&] { Rectangle(25 * choice + originX, originY, 25 * choice + originX + 26, originY + 26); };
    for (;;) {
        frame();
        readOneOf({key::enter, scan::left, scan::right});
        if (lastKey == key::enter && keepFrame) return choice;
        // This second drawing removes the frame before the choice moves or the function returns.
        frame();
        if (lastKey == key::enter) return choice;
        if (lastKey == scan::right) choice = choice == count ? 1 : choice + 1;
        if (lastKey == scan::left) choice = choice == 1 ? count : choice - 1;
    }
}

// The colour frame stays up while the pattern is chosen; the page redraw clears it afterwards.
void choosePieceStyle(int type) {
    pieceColor[type] = static_cast<std::uint8_t>(chooseSwatch(14, 119, 347, true));
    piecePattern[type] = static_cast<std::uint8_t>(chooseSwatch(11, 157, 377, false));
}

// The level may go down only as far as the score has earned, and up to 120.
void adjustStartLevel() {
    do {
        clearBox(121, 421, 311, 449);
        OutTextXY(216, 436, std::to_string(level));
        readOneOf({key::enter, scan::up, scan::down});
        // With a score of 1200 the floor is 1200 / 500 + 1 = 3; below 500 points it is 1.
        if (lastKey == scan::down && level > score / 500 + 1) --level;
        if (lastKey == scan::up && level < 120) ++level;
        fallInterval = fallIntervalFor(level);
    } while (lastKey != key::enter);
}

}  // namespace

// Relies on the exclusive-or mode set by optionsScreen. A code outside '0' to ':' draws nothing.
void toggleOptionHighlight(char code) {
    const int item = code - '0';
    if (item < itemSound || item > itemOk) return;
    const Rect& box = highlights[item];
    Rectangle(box.x1, box.y1, box.x2, box.y2);
}

void optionsScreen() {
    ClearDevice();
    Rectangle(0, 0, 639, 479);
    SetFillStyle(solidFill, 2);
    Bar(1, 1, 638, 478);
    Rectangle(100, 20, 540, 460);
    SetWriteMode(xorPut);
    int item = itemSound;
    for (;;) {
        drawOptionsPage();
        for (;;) {
            toggleOptionHighlight(static_cast<char>('0' + item));
            readOneOf({key::enter, scan::up, scan::left, scan::right, scan::down});
            // Enter leaves the highlight on, marking the item while it is edited.
            if (lastKey == key::enter) break;
            toggleOptionHighlight(static_cast<char>('0' + item));
            if (lastKey == scan::up || lastKey == scan::left) item = item == itemSound ? itemOk : item - 1;
            if (lastKey == scan::right || lastKey == scan::down) item = item == itemOk ? itemSound : item + 1;
        }
        if (item == itemOk) break;
        if (item == itemSound) soundOn = !soundOn;
        if (item == itemGrid) gridOn = !gridOn;
        if (item >= itemFirstPiece && item <= itemLastPiece) choosePieceStyle(item - itemFirstPiece + 1);
        if (item == itemStartLevel && level > 0) adjustStartLevel();
    }
    // Without this, lines drawn by later screens would still be combined with what is beneath
    // them.
    SetWriteMode(copyPut);
    SetColor(15);
}

}  // namespace vexel
