// Writes pictures of the game's screens as the player sees them, for the README, from a
// scripted session on the headless backend in a folder of its own, starting from the
// shipped high-score table (the player's scores in the run folder are never read).
//   make_screenshots RUN_FOLDER SHIPPED_HIGH_SCORES OUTPUT_FOLDER

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/game_state.h"
#include "files/access/file_access.h"
#include "files/exit_banner.h"
#include "files/picture_file.h"
#include "files/saved_game_file.h"
#include "files/splash.h"
#include "files/start_up.h"
#include "menus/game_end.h"
#include "menus/game_menu.h"
#include "menus/options_screen.h"
#include "menus/pause_screen.h"
#include "menus/start_menu.h"
#include "platform/graphics/graph.h"
#include "platform/headless/headless_backend.h"
#include "platform/picture/png_file.h"
#include "screen/play_screen.h"
#include "screen/well.h"

namespace {

using namespace vexel;
namespace fs = std::filesystem;

fs::path out;

void shoot(const std::string& name) { platform::writeScreenPng((out / (name + ".png")).string()); }

// Shoots the screen the first time the game waits for a key.
void shootAtFirstWait(platform::HeadlessBackend& machine, const std::string& name) {
    machine.onWaitForKey([&machine, name] {
        shoot(name);
        machine.onWaitForKey(nullptr);
    });
}

void openGraphics() {
    int driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    setRestingSettings();
}

// A game in the middle: a few rows in the well, a piece on its way down.
void midGame() {
    newGame();
    score = 2760;
    level = 6;
    lines = 14;
    fallInterval = fallIntervalFor(level);
    const char* rows[5] = {"...2......", "3..2...55.", "33.27.555.", ".3477.6611", "44477.6.11"};
    for (int r = 0; r < 5; ++r)
        for (int column = 1; column <= 10; ++column)
            board[column][16 + r] = rows[r][column - 1] == '.' ? 0 : static_cast<std::uint8_t>(rows[r][column - 1] - '0');
    currentType = pieceT;
    nextType = pieceL;
    rotation = 2;
    blockX = {0, 6, 5, 6, 6};
    blockY = {0, 8, 9, 9, 10};
    landed = false;
}

void playScreen() {
    drawPlayScreen();
    drawWell('f');
    drawWell('n');
}

void session(platform::HeadlessBackend& machine) {
    openGraphics();
    readInfoTexts();
    setDefaultOptions();
    soundOn = false;
    ticksPerSecond = 1000;
    shootAtFirstWait(machine, "splash");
    machine.type(" ");
    showSplash(pictureFileName);

    machine.onSleep([&machine] {
        if (machine.millis() < 6000) return;
        shoot("start_menu");
        machine.onSleep(nullptr);
    });
    machine.typeExtended(0x48, 6500);
    machine.type("\r", 6500);
    startMenu();  // up to EXIT: back to text mode
    openGraphics();

    midGame();
    playScreen();
    shoot("play_screen");

    shootAtFirstWait(machine, "game_menu");
    machine.type("\r");
    gameMenu();
    shootAtFirstWait(machine, "options_screen");
    machine.typeExtended(0x4B);
    machine.type("\r");
    optionsScreen();
    playScreen();
    shootAtFirstWait(machine, "pause_screen");
    machine.type(" ");
    pauseScreen();
    // Two used slots, so the dialog shows both kinds.
    replaceTextFile(slotFileName(0), formatSavedGame());
    replaceTextFile(slotFileName(4), formatSavedGame());
    // The save dialog as the player reaches it: SAVE GAME in the in-game menu.
    playScreen();
    int waits = 0;
    machine.onWaitForKey([&machine, &waits] {
        if (++waits == 1) {  // the menu: down to SAVE GAME
            for (int down = 1; down <= 4; ++down) machine.typeExtended(0x50);
            machine.type("\r");
            return;
        }
        shoot("save_dialog");
        machine.type("\x1B");  // out of the dialog, then up to CONTINUE
        for (int up = 1; up <= 4; ++up) machine.typeExtended(0x48);
        machine.type("\r");
        machine.onWaitForKey(nullptr);
    });
    gameMenu();

    playScreen();
    for (int column = 1; column <= 10; ++column) board[column][2] = 3;
    machine.type("x", machine.millis() + 10'000);
    machine.type("PLAYER ONE\r", machine.millis() + 10'000);
    bool messageShot = false;
    machine.onWaitForKey([&machine, &messageShot] {
        if (!messageShot) {
            messageShot = true;
            shoot("game_over");
        } else if (machine.scriptedKeysLeft() == 0) {
            shoot("high_scores");
            machine.type("\x1B");
            machine.onWaitForKey(nullptr);
        }
    });
    gameEnd('o');

    shootAtFirstWait(machine, "exit_banner");
    machine.type(" ");
    showExitBanner();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_screenshots RUN_FOLDER SHIPPED_HIGH_SCORES OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / ("vexel-screenshots-" + std::to_string(::getpid()));
    try {
        out = fs::absolute(argv[3]);
        fs::create_directories(out);
        fs::create_directories(scratch);
        for (const char* file : {"EGAVGA.BGI", "vexel.pic"})
            fs::copy_file(fs::path(argv[1]) / file, scratch / file, fs::copy_options::overwrite_existing);
        // The table as shipped, never the one a player has filled in the run folder.
        fs::copy_file(argv[2], scratch / "vexel.his", fs::copy_options::overwrite_existing);
        fs::current_path(scratch);
        platform::HeadlessBackend machine;
        session(machine);
    } catch (const std::exception& error) {
        std::cerr << "make_screenshots: " << error.what() << '\n';
        return 1;
    }
    fs::current_path(scratch.parent_path());
    fs::remove_all(scratch);
    return 0;
}
