/*
 * Shows the in-game menu page, moves a highlight over six items and runs the one chosen with
 * Enter. An item that leaves the menu open sends control back to a full redraw of the page, which
 * also wipes what a dialog or notice left behind. The last key read stays in the shared lastKey,
 * and that is how a finished dialog reports back. When the menu closes, the play screen and well
 * are drawn again unless the player quits.
 */
#include "menus/game_menu.h"

#include "engine/game_state.h"
#include "files/saved_games.h"
#include "menus/options_screen.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/play_screen.h"
#include "screen/well.h"

namespace vexel {

namespace {

enum GameItem { itemContinue = 1, itemNewGame, itemOption, itemLoadGame, itemSaveGame, itemExitGame };
constexpr const char* gameItems[itemExitGame + 1] = {"",          "CONTINUE",  "NEW GAME", "OPTION",
                                                     "LOAD GAME", "SAVE GAME", "EXIT GAME"};
constexpr char creditsLine[] = "A Vexel game, made with care";

struct KeyCap {
    int x1, y1, x2, y2;
    char arrow;
    int arrowX, arrowY;
    const char* label;
    int labelX, labelY;
};

constexpr KeyCap keyCaps[] = {
    {125, 120, 175, 170, '\x1E', 150, 145, "ROTATE", 150, 128},
    {70, 175, 120, 225, '\x11', 95, 200, "LEFT", 95, 218},
    {125, 175, 175, 225, '\x1F', 150, 200, "DOWN", 150, 218},
    {180, 175, 230, 225, '\x10', 205, 200, "RIGHT", 205, 218},
};

// Leaves text size 1 and colour 15 behind, and drawHelpTexts, called next, writes with both.
void drawKeyCaps() {
    SetColor(11);
    OutTextXY(150, 85, "CONTROL KEY");
    SetFillStyle(solidFill, 5);
    for (const KeyCap& cap : keyCaps) {
        Bar(cap.x1, cap.y1, cap.x2, cap.y2);
        Rectangle(cap.x1, cap.y1, cap.x2, cap.y2);
    }
    // The arrows need the text style in force on entry and the labels need size 1, so the style
    // changes once, between two loops.
    for (const KeyCap& cap : keyCaps) OutTextXY(cap.arrowX, cap.arrowY, std::string_view(&cap.arrow, 1));
    SetTextStyle(defaultFont, horizDir, 1);
    SetColor(15);
    for (const KeyCap& cap : keyCaps) OutTextXY(cap.labelX, cap.labelY, cap.label);
}

void drawHelpTexts() {
    SetTextJustify(leftText, centerText);
    OutTextXY(380, 85, "HOT KEYS");
    OutTextXY(380, 95, "========");
    OutTextXY(380, 125, "G     - TURN GRID ON/OFF");
    OutTextXY(380, 145, "S     - TURN SOUND ON/OFF");
    OutTextXY(380, 165, "SPACE - PAUSE");
    OutTextXY(420, 410, infoText[6]);
    OutTextXY(540, 410, infoText[2].substr(0, 6));
    SetTextJustify(centerText, centerText);
    OutTextXY(475, 280, infoText[7]);
    OutTextXY(475, 320, creditsLine);
    OutTextXY(475, 340, infoText[1]);
}

void drawGamePage() {
    ClearDevice();
    Rectangle(0, 0, GetMaxX(), GetMaxY());
    SetFillStyle(solidFill, 1);
    Bar(1, 1, 638, 478);
    Rectangle(5, 5, 634, 474);
    Rectangle(50, 50, 250, 250);
    SetFillStyle(solidFill, 2);
    Bar(51, 51, 249, 249);
    outlineBox(panelFrame);
    clearBox(panelInside);
    drawKeyCaps();
    drawHelpTexts();
    SetTextStyle(defaultFont, horizDir, 2);
    SetColor(7);
    for (int item = itemContinue; item <= itemExitGame; ++item) OutTextXY(150, 270 + 30 * item, gameItems[item]);
}

// Item 1 has its text at y 300 and its frame from 285 to 315. Colour 1 is the page's own
// background there, so drawing the frame in it erases it.
void highlight(int item, int colour) {
    SetColor(colour);
    Rectangle(50, 255 + 30 * item, 250, 285 + 30 * item);
}

// The item comes in by reference and keeps its value between rounds, so a redrawn page highlights
// the last choice.
void chooseGameItem(int& item) {
    do {
        highlight(item, 12);
        // An arrow key arrives as 0 and then a scan code; the 0 matches nothing here and the next
        // read gets the code.
        do lastKey = ReadKey();
        while (lastKey != key::enter && lastKey != scan::up && lastKey != scan::down);
        highlight(item, 1);
        if (lastKey == scan::up) item = item == itemContinue ? itemExitGame : item - 1;
        if (lastKey == scan::down) item = item == itemExitGame ? itemContinue : item + 1;
    } while (lastKey != key::enter);
}

void helpPanelNotice(const char* text) {
    SetColor(15);
    panelNotice(panelInside, text);
}

bool confirmed() {
    helpPanelNotice("Sure [y/n] ?");
    do lastKey = ReadKey();
    while (lastKey != 'N' && lastKey != 'Y' && lastKey != 'n' && lastKey != 'y');
    return lastKey == 'Y' || lastKey == 'y';
}

// Runs the chosen item; true when the menu closes.
bool actOnGameItem(int item) {
    // highlight left the drawing colour at 1, the background's.
    SetColor(15);
    switch (item) {
    case itemContinue: return true;
    case itemNewGame:
        if (!confirmed()) return false;
        newGame();
        return true;
    case itemOption: optionsScreen(); return false;
    // Any key but Enter as the dialog's last one brings the menu page back.
    case itemLoadGame: savedGamesDialog('l'); return lastKey == key::enter;
    case itemSaveGame:
        savedGamesDialog('s');
        if (lastKey == key::enter) {
            helpPanelNotice("Game Saved");
            // Gives the player time to read the notice, since the next round clears the page.
            Delay(2u * ticksPerSecond);
        }
        return false;
    default:  // EXIT GAME
        if (!confirmed()) return false;
        quitRequested = true;
        return true;
    }
}

}  // namespace

void gameMenu() {
    int item = itemContinue;
    do {
        drawGamePage();
        chooseGameItem(item);
    } while (!actOnGameItem(item));
    // NEW GAME and LOAD GAME end the falling piece's turn without locking it; block 1 in
    // row 3 keeps the game-over test silent.
    if (item == itemNewGame || item == itemLoadGame) {
        landed = true;
        blockY[1] = 3;
    }
    if (quitRequested) return;
    drawPlayScreen();
    drawWell('f');
    if (!landed) drawWell('n');
}

}  // namespace vexel
