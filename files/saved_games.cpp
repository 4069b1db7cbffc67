#include "files/saved_games.h"

#include <array>
#include <cstdint>

#include "engine/game_state.h"
#include "files/file_exists.h"
#include "files/text_file.h"
#include "platform/crt.h"
#include "platform/graph.h"
#include "screen/drawing.h"

namespace vexel {

namespace {

// Numbers are separated by characters of code 32 or below; a number that is missing or
// not an integer reads as 0, and so does every number after it.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    long next() {
        while (!failed_ && at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= 32 && text_[at_] != 0x1A)
            ++at_;
        const std::size_t start = at_;
        while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) > 32) ++at_;
        if (failed_ || start == at_) return fail();
        long value = 0;
        const bool negative = text_[start] == '-';
        for (std::size_t i = start + (negative || text_[start] == '+'); i < at_; ++i) {
            if (text_[i] < '0' || text_[i] > '9' || value > 99999) return fail();
            value = value * 10 + (text_[i] - '0');
        }
        return negative ? -value : value;
    }

    void skipLine() {
        while (at_ < text_.size() && text_[at_] != '\r' && text_[at_] != '\n') ++at_;
        if (at_ < text_.size() && text_[at_] == '\r') ++at_;
        if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    }

private:
    long fail() {
        failed_ = true;
        return 0;
    }
    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// Values outside the ranges the game can produce are brought into them, so that a
// damaged file can never index past a table.
std::uint8_t clamped(long value, long low, long high) {
    return static_cast<std::uint8_t>(value < low ? low : (value > high ? high : value));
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
        while (lastKey != 13 && lastKey != 27 && lastKey != 72 && lastKey != 80);
        Rectangle(390, 73 + 30 * slot, 560, 103 + 30 * slot);
        if (lastKey == 72 && slot != 0) --slot;
        if (lastKey == 80 && slot != 9) ++slot;
        if (lastKey == 27 || (lastKey == 13 && (slotUsed[slot] || mode == 's'))) return slot;
    }
}

}  // namespace

std::string slotFileName(int slot) { return "vexel" + std::to_string(slot) + ".sav"; }

std::string formatSavedGame() {
    std::string text = std::to_string(score) + ' ' + std::to_string(level) + ' ' + std::to_string(lines) + ' ' +
                       std::to_string(fallInterval) + "\r\n";
    for (int type = 1; type <= 7; ++type)
        text += std::to_string(pieceColor[type]) + ' ' + std::to_string(piecePattern[type]) + ' ';
    text += "\r\n";
    for (int row = 1; row <= wellRows; ++row) {
        for (int column = 1; column <= wellColumns; ++column) text += std::to_string(board[column][row]) + ' ';
        text += "\r\n";
    }
    return text;
}

// The fourth number of the first line is read and ignored: the fall interval is worked
// out anew from the level and this machine's speed.
void loadSavedGame(std::string_view text) {
    NumberReader file(text);
    const long savedScore = file.next();
    score = static_cast<std::uint16_t>(savedScore < 0 ? 0 : (savedScore > 65500 ? 65500 : savedScore));
    level = clamped(file.next(), 1, 132);
    lines = static_cast<std::uint8_t>(file.next());
    file.next();
    file.skipLine();
    for (int type = 1; type <= 7; ++type) {
        pieceColor[type] = clamped(file.next(), 0, 15);
        piecePattern[type] = clamped(file.next(), 0, 11);
    }
    file.skipLine();
    for (int row = 1; row <= wellRows; ++row) {
        for (int column = 1; column <= wellColumns; ++column) board[column][row] = clamped(file.next(), 0, 7);
        file.skipLine();
    }
    fallInterval = fallIntervalFor(level);
}

void savedGamesDialog(char mode) {
    zoomFrame(350, 50, 600, 430);
    clearBox(351, 51, 599, 429);
    Rectangle(352, 52, 598, 428);
    std::array<bool, 10> slotUsed{};
    bool anySlotUsed = false;
    for (int n = 0; n <= 9; ++n)
        if (fileExists(slotFileName(n))) slotUsed[n] = anySlotUsed = true;
    if (mode == 'l' && !anySlotUsed) {
        OutTextXY(475, 240, "NO GAME SAVED");
        lastKey = ' ';
        Delay(2u * ticksPerSecond);
        return;
    }
    drawSlots(slotUsed);
    const int slot = chooseSlot(mode, slotUsed);
    SetWriteMode(copyPut);
    if (lastKey != 27) {
        if (mode == 's') replaceTextFile(slotFileName(slot), formatSavedGame());
        if (mode == 'l') loadSavedGame(readTextFile(slotFileName(slot)));
    }
}

}  // namespace vexel
