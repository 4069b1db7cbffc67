#include "engine/main_loop.h"

#include "engine/game_state.h"
#include "engine/locking.h"
#include "engine/movement.h"
#include "engine/read_key.h"
#include "engine/rotation.h"
#include "engine/scoring.h"
#include "files/exit_banner.h"
#include "files/start_up.h"
#include "menus/game_end.h"
#include "menus/game_menu.h"
#include "menus/pause_screen.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/well.h"

namespace vexel {

// Every run starts from the state a fresh program has, whatever a run before it in the
// same process left: the page records run after run, and checks run one after another.
void mainProgram() {
    clearGameState();
    startUp();
    currentType = static_cast<std::uint8_t>(Random(7) + 1);
    while (!quitRequested) playPiece();
    NoSound();
    showExitBanner();
}

void playPiece() {
    beginPiece();
    while (!quitRequested && !landed) onePass();
    if (quitRequested) {
        CloseGraph();
        return;
    }
    currentType = nextType;
    if (blockY[1] <= 1)
        gameEnd('o');
    else if (score == scoreCap)
        gameEnd('b');
}

void beginPiece() {
    nextType = static_cast<std::uint8_t>(Random(7) + 1);
    drawPreview();
    spawnPiece();
    landed = false;
    rotation = 1;
    tickCounter = 1;
}

void onePass() {
    Delay(1);
    if (tickCounter >= fallInterval) {
        movePiece('d');
        if (landed) lockPiece();
        tickCounter = 1;
    }
    if (KeyPressed() && !landed) {
        readWholeKey();
        dispatchKey();
    }
    if (tickCounter < fallInterval) ++tickCounter;
}

// Only the code counts, whether it came after a 0 or not: Home (47h) toggles the grid
// like G, Delete (53h) the sound like S, and plain K, M, P, H act as the arrows.
void dispatchKey() {
    switch (lastKey) {
    case scan::left: movePiece('l'); break;
    case scan::right: movePiece('r'); break;
    case scan::down: softDrop(); break;
    case scan::up:
        if (currentType != pieceO) rotatePiece();
        break;
    case key::escape: gameMenu(); break;
    case 'g':
    case 'G':
        gridOn = !gridOn;
        drawWell('f');
        drawWell('n');
        break;
    case 's':
    case 'S': soundOn = !soundOn; break;
    case ' ': pauseScreen(); break;
    default: break;
    }
}

// The drop goes on by itself after the key is released and stops when the piece lands
// or any key is waiting; that key is left for the next pass.
void softDrop() {
    while (!landed && !KeyPressed()) {
        Delay(1);
        if ((ticksPerSecond >> 4) > tickCounter) {
            ++tickCounter;
        } else {
            tickCounter = 1;
            movePiece('d');
        }
    }
    if (landed) lockPiece();
}

}  // namespace vexel
