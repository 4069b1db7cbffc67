#include "files/saved_games.h"

#include <array>
#include <string>

#include "engine/game_state.h"
#include "files/access/file_access.h"
#include "files/saved_game_file.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"

namespace vexel {

namespace {

void dialogNotice(const char* text) {
    panelNotice(dialogInside, text);
    Delay(2u * ticksPerSecond);
}

void drawSlots(const std::array<bool, 10>& slotUsed) {
    SetWriteMode(xorPut);
    SetTextStyle(defaultFont, horizDir, 1);
    OutTextXY(475, 400, "<ENTER> Accept  <ESC> Cancel");
    SetTextStyle(defaultFont, horizDir, 2);
    for (int n = 0; n <= 9; ++n)
        if (slotUsed[n]) {
            SetColor(4);
            OutTextXY(475, 90 + 30 * n, "SAVE " + std::to_string(n));
            SetColor(15);
        } else {
            OutTextXY(475, 90 + 30 * n, "[ Nil ]");
        }
}

// Up and down without wrapping; Enter on a free slot counts only when saving.
int chooseSlot(char mode, const std::array<bool, 10>& slotUsed) {
    int slot = 0;
    for (;;) {
        Rectangle(390, 73 + 30 * slot, 560, 103 + 30 * slot);
        do lastKey = ReadKey();
        while (lastKey != key::enter && lastKey != key::escape && lastKey != scan::up && lastKey != scan::down);
        Rectangle(390, 73 + 30 * slot, 560, 103 + 30 * slot);
        if (lastKey == scan::up && slot != 0) --slot;
        if (lastKey == scan::down && slot != 9) ++slot;
        if (lastKey == key::escape || (lastKey == key::enter && (slotUsed[slot] || mode == 's'))) return slot;
    }
}

// A save that could not be written, or a file that is not a game this program wrote,
// is said so on the panel, and the dialog does not end with Enter.
void workOnSlot(char mode, int slot) {
    if (mode == 's' && !saveSlot(slot)) {
        dialogNotice("SAVE FAILED");
        lastKey = key::escape;
    }
    if (mode == 'l' && !loadSlot(slot)) {
        dialogNotice("DAMAGED FILE");
        lastKey = key::escape;
    }
}

}  // namespace

void savedGamesDialog(char mode) {
    zoomFrame(panelFrame);
    clearBox(panelInside);
    outlineBox(dialogFrame);
    std::array<bool, 10> slotUsed{};
    bool anySlotUsed = false;
    for (int n = 0; n <= 9; ++n)
        if (fileExists(slotFileName(n))) slotUsed[n] = anySlotUsed = true;
    if (mode == 'l' && !anySlotUsed) {
        OutTextXY(noticeX, noticeY, "NO GAME SAVED");
        lastKey = ' ';
        Delay(2u * ticksPerSecond);
        return;
    }
    drawSlots(slotUsed);
    const int slot = chooseSlot(mode, slotUsed);
    SetWriteMode(copyPut);
    if (lastKey != key::escape) workOnSlot(mode, slot);
}

}  // namespace vexel
