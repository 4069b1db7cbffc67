#pragma once
// The 80 x 25 text screen shown while graphics are closed: a character and a colour
// attribute (background in the high nibble, foreground in the low one) per cell.

#include <array>
#include <cstdint>

namespace vexel::platform {

inline constexpr int textColumns = 80;
inline constexpr int textRows = 25;

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    constexpr bool operator==(const TextCell&) const = default;
};

class TextScreen {
public:
    const TextCell& cell(int column, int row) const { return cells_[index(column, row)]; }
    int cursorColumn() const { return column_; }  // 1..80
    int cursorRow() const { return row_; }        // 1..25
    std::uint8_t attribute() const { return attribute_; }
    std::uint64_t generation() const { return generation_; }

    void setForeground(int colour) { attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (colour & 15)); }
    void setBackground(int colour) { attribute_ = static_cast<std::uint8_t>((attribute_ & 0x0F) | ((colour & 7) << 4)); }
    void clear();
    void moveCursor(int column, int row);
    // Writes a character at the cursor; 7 (bell), 8 (back), 10 (line feed) and 13
    // (carriage return) control the cursor as on a PC console.
    void put(std::uint8_t character);
    void newLine();
    void deleteLine();

private:
    static constexpr int index(int column, int row) { return (row - 1) * textColumns + (column - 1); }
    void lineFeed();
    void blankRow(int row);

    std::array<TextCell, textColumns * textRows> cells_{};
    int column_ = 1, row_ = 1;
    std::uint8_t attribute_ = 0x07;
    std::uint64_t generation_ = 0;
};

extern TextScreen textScreen;

}  // namespace vexel::platform
