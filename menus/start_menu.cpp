/*
 * Offers the opening choices over an animated starfield and repeats page, choice and action until
 * a game is ready or the player leaves. The level is set to 0 first, which keeps the start level
 * locked in the options screen. Once a game is prepared, the play screen comes up, waits for a key
 * and shows the start signal before the well is drawn.
 */
#include "menus/start_menu.h"

#include "engine/game_state.h"
#include "engine/read_key.h"
#include "files/saved_games.h"
#include "menus/options_screen.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/play_screen.h"
#include "screen/sound_effects.h"
#include "screen/well.h"

namespace vexel {

namespace {

enum StartItem { itemStartNewGame = 1, itemLoadGame, itemOption, itemExit };
constexpr const char* startItems[itemExit + 1] = {"", "START NEW GAME", "LOAD GAME", "OPTION", "EXIT"};

void writeStartItem(int item) { OutTextXY(320, 115 + 50 * item, startItems[item]); }

void drawStartPage() {
    ClearDevice();
    Rectangle(0, 0, GetMaxX(), GetMaxY());
    zoomFrame(188, 115, 442, 365);
    SetFillStyle(solidFill, 2);
    Bar(189, 116, 441, 364);
    Rectangle(190, 117, 440, 363);
    SetColor(14);
    for (int item = itemStartNewGame; item <= itemExit; ++item) writeStartItem(item);
}

// One dot of the starfield, never on the outer outline nor near the box.
void starfieldPass() {
    // Random(638) gives 0 to 637, so x runs from 1 to 638, inside the outline at 0 and 639.
    const int x = static_cast<int>(Random(638)) + 1;
    const int y = static_cast<int>(Random(478)) + 1;
    // Keeps dots at least ten pixels clear of the box frame, whose corners are (188, 115) and
    // (442, 365).
    if (x <= 178 || x >= 452 || y <= 105 || y >= 375) PutPixel(x, y, static_cast<int>(Random(15)) + 1);
    // Waits even when no dot was drawn, so the pace stays even.
    Delay(ticksPerSecond / 160);
}

// Returns the chosen item once Enter is pressed.
int chooseStartItem() {
    int item = itemStartNewGame;
    do {
        SetColor(12);
        writeStartItem(item);
        do {
            while (!KeyPressed()) starfieldPass();
            lastKey = ReadKey();
        } while (lastKey != key::enter && lastKey != scan::up && lastKey != scan::down);
        SetColor(14);
        writeStartItem(item);
        if (lastKey == scan::up) item = item == itemStartNewGame ? itemExit : item - 1;
        if (lastKey == scan::down) item = item == itemExit ? itemStartNewGame : item + 1;
    } while (lastKey != key::enter);
    return item;
}

// Runs the chosen item; true when the menu is over.
bool actOnStartItem(int item) {
    SetColor(15);
    switch (item) {
    case itemStartNewGame: newGame(); return true;
    // Leaving the dialog with another key returns to the start page.
    case itemLoadGame: savedGamesDialog('l'); return lastKey == key::enter;
    case itemOption: optionsScreen(); return false;
    default: quitRequested = true; return true;  // EXIT
    }
}

void readyAndGo() {
    drawPlayScreen();
    OutTextXY(434, 224, "READY");
    OutTextXY(434, 256, "?");
    // Takes both codes of an extended key, so that neither is left for the game.
    readWholeKey();
    clearBox(390, 200, 478, 280);
    chirpOrWait(210);
    SetTextStyle(defaultFont, horizDir, 4);
    OutTextXY(434, 240, "GO");
    SetTextStyle(defaultFont, horizDir, 2);
    Delay(ticksPerSecond);
    drawWell('f');
}

}  // namespace

void startMenu() {
    level = 0;
    do drawStartPage();
    while (!actOnStartItem(chooseStartItem()));
    if (quitRequested) {
        CloseGraph();
        return;
    }
    readyAndGo();
}

}  // namespace vexel
