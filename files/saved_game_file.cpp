#include "files/saved_game_file.h"

#include <array>
#include <cstdint>

#include "engine/game_state.h"
#include "engine/scoring.h"
#include "files/access/file_access.h"

namespace vexel {

namespace {

// Numbers are separated by characters of code 32 or below; the end-of-file mark 1Ah
// ends the reading. A number that is missing or not an integer reads as 0, and so does
// every number after it.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    std::int64_t next() {
        while (!failed_ && at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= 32 && text_[at_] != 0x1A)
            ++at_;
        const std::size_t start = at_;
        while (!failed_ && at_ < text_.size() && static_cast<unsigned char>(text_[at_]) > 32) ++at_;
        if (failed_ || start == at_) return fail();
        const std::string_view token = text_.substr(start, at_ - start);
        const bool negative = token[0] == '-';
        const std::string_view digits = token.substr(negative || token[0] == '+' ? 1 : 0);
        if (digits.empty()) return fail();
        std::int64_t value = 0;
        for (char digit : digits) {
            if (digit < '0' || digit > '9') return fail();
            value = value * 10 + (digit - '0');
            if (value > 2147483647) return fail();
        }
        return negative ? -value : value;
    }

    bool failed() const { return failed_; }

    void skipLine() {
        while (at_ < text_.size() && text_[at_] != '\r' && text_[at_] != '\n') ++at_;
        if (at_ < text_.size() && text_[at_] == '\r') ++at_;
        if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    }

private:
    std::int64_t fail() {
        failed_ = true;
        return 0;
    }
    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// What a slot file holds, each number stored into its variable's width.
struct SavedGame {
    std::uint16_t score = 0;
    std::uint8_t level = 0, lines = 0;
    std::array<std::uint8_t, 8> colours{}, patterns{};
    std::array<std::array<std::uint8_t, wellRows + 1>, wellColumns + 1> cells{};
    bool whole = false;  // every number was there and was a number
};

SavedGame readSavedGame(std::string_view text) {
    NumberReader file(text);
    SavedGame game;
    game.score = static_cast<std::uint16_t>(file.next());
    game.level = static_cast<std::uint8_t>(file.next());
    game.lines = static_cast<std::uint8_t>(file.next());
    file.next();  // the fall interval: worked out anew for this machine
    file.skipLine();
    for (int type = 1; type <= 7; ++type) {
        game.colours[type] = static_cast<std::uint8_t>(file.next());
        game.patterns[type] = static_cast<std::uint8_t>(file.next());
    }
    file.skipLine();
    for (int row = 1; row <= wellRows; ++row) {
        for (int column = 1; column <= wellColumns; ++column) game.cells[column][row] = static_cast<std::uint8_t>(file.next());
        file.skipLine();
    }
    game.whole = !file.failed();
    return game;
}

// Only values the game itself can produce are taken: they index tables and fill styles.
// A file cut short was damaged from outside: the game always writes every number.
bool inRange(const SavedGame& game) {
    if (!game.whole || game.score > scoreCap || game.level < 1 || game.level > 132) return false;
    for (int type = 1; type <= 7; ++type)
        if (game.colours[type] < 1 || game.colours[type] > 14 || game.patterns[type] < 1 || game.patterns[type] > 11)
            return false;
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row)
            if (game.cells[column][row] > 7) return false;
    return true;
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

bool loadSavedGame(std::string_view text) {
    const SavedGame game = readSavedGame(text);
    if (!inRange(game)) return false;
    score = game.score;
    level = game.level;
    lines = game.lines;
    for (int type = 1; type <= 7; ++type) {
        pieceColor[type] = game.colours[type];
        piecePattern[type] = game.patterns[type];
    }
    for (int column = 1; column <= wellColumns; ++column)
        for (int row = 1; row <= wellRows; ++row) board[column][row] = game.cells[column][row];
    fallInterval = fallIntervalFor(level);
    return true;
}

// A file longer than any slot, even one edited by hand, is refused unread.
bool loadSlot(int slot) {
    const TextFile file = readTextFile(slotFileName(slot), slotFileLimit);
    return !file.cut && loadSavedGame(file.contents);
}

bool saveSlot(int slot) { return replaceTextFile(slotFileName(slot), formatSavedGame()); }

}  // namespace vexel
