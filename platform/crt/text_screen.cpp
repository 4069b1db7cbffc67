/*
 * Applies console output to the cell grid at one cursor, scrolling at the bottom row, and raises
 * the generation after each accepted public call here, so even a bare cursor move counts as a
 * change.
 */
#include "platform/crt/text_screen.h"

#include <algorithm>

namespace vexel::platform {

constinit TextScreen textScreen;

void TextScreen::blankRow(int row) {
    for (int column = 1; column <= textColumns; ++column) cells_[index(column, row)] = {' ', attribute_};
}

void TextScreen::clear() {
    for (int row = 1; row <= textRows; ++row) blankRow(row);
    column_ = row_ = 1;
    ++generation_;
}

void TextScreen::moveCursor(int column, int row) {
    if (column < 1 || column > textColumns || row < 1 || row > textRows) return;
    column_ = column;
    row_ = row;
    ++generation_;
}

void TextScreen::lineFeed() {
    if (row_ < textRows) {
        ++row_;
        return;
    }
    // The ranges overlap, which std::copy allows here because the destination starts before the
    // source; the cursor stays on row 25.
    std::copy(cells_.begin() + textColumns, cells_.end(), cells_.begin());
    blankRow(textRows);
}

void TextScreen::put(std::uint8_t character) {
    switch (character) {
    case 7: break;
    case 8: if (column_ > 1) --column_; break;
    case 10: lineFeed(); break;
    case 13: column_ = 1; break;
    default:
        cells_[index(column_, row_)] = {character, attribute_};
        // Filling column 80 wraps at once, so a character put there on row 25 scrolls the screen
        // immediately.
        if (++column_ > textColumns) {
            column_ = 1;
            lineFeed();
        }
    }
    ++generation_;
}

void TextScreen::newLine() {
    column_ = 1;
    lineFeed();
    ++generation_;
}

void TextScreen::deleteLine() {
    if (row_ < textRows)
        std::copy(cells_.begin() + index(1, row_ + 1), cells_.end(), cells_.begin() + index(1, row_));
    blankRow(textRows);
    ++generation_;
}

}  // namespace vexel::platform
