/*
 * Checks the texts, lays them out at fixed offsets and packs the page behind them. The text block
 * is 740 bytes: 650 of banner, then 90 of info texts, scrambled by position. A plain 40-byte field
 * follows, then the screen as run codes, row by row with four planes to a row. The picture must
 * already be drawn, since the pixels are read straight from the shared framebuffer. Text that does
 * not fit throws before a pixel is read.
 */
#include "tools/picture_writer.h"

#include <array>
#include <stdexcept>

#include "files/picture_file.h"
#include "platform/crt/cp437.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::tools {

namespace {

std::size_t codePoints(const std::string& utf8) {
    std::size_t count = 0;
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

// Ten lines of the banner, written in UTF-8 and stored in code page 437, each padded
// with blanks to 65 characters.
std::string bannerText(const std::vector<std::string>& lines) {
    if (lines.size() != 10) throw std::runtime_error("the banner must have 10 lines");
    std::string text;
    for (const std::string& line : lines) {
        const std::string stored = platform::cp437FromUtf8(line);
        // Code page 437 takes one byte a character, so any other length means the line did not
        // convert one for one.
        if (stored.size() != codePoints(line))
            throw std::runtime_error("a banner line has characters that code page 437 cannot show: " + line);
        if (stored.size() > 65) throw std::runtime_error("a banner line is longer than 65 characters: " + line);
        text += stored + std::string(65 - stored.size(), ' ');
    }
    return text;
}

// The seven info texts at their fixed lengths, with the four unused characters between
// the fifth and the sixth.
std::string infoTexts(const std::vector<std::string>& lines) {
    constexpr std::array<std::size_t, 7> lengths{15, 11, 11, 14, 10, 14, 11};
    if (lines.size() != 7) throw std::runtime_error("there must be 7 info texts");
    std::string text;
    for (std::size_t i = 0; i < 7; ++i) {
        if (lines[i].size() != lengths[i])
            throw std::runtime_error("info text " + std::to_string(i + 1) + " must have " +
                                     std::to_string(lengths[i]) + " characters: '" + lines[i] + "'");
        // The first five texts take 61 characters, so the sixth starts at 65 within this block.
        if (i == 5) text += "    ";
        text += lines[i];
    }
    return text;
}

std::vector<std::uint8_t> planeRow(int row, int plane) {
    std::vector<std::uint8_t> bytes(80, 0);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    for (int x = 0; x < 640; ++x)
        if ((platform::framebuffer.pixel(x, row) >> plane) & 1) bytes[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return bytes;
}

}  // namespace

void encodePlaneRow(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t run = 1;
        while (at + run < bytes.size() && bytes[at + run] == bytes[at] && run < 63) ++run;
        // A lone byte up to 192 can stand as itself, because run codes start at 193 (0xC0 with a
        // count of 1). The count has six bits, hence the limit of 63. So 5, 5, 5, 200 becomes 195,
        // 5, 193, 200, and 80 zeros become 255, 0, 209, 0.
        if (run == 1 && bytes[at] <= 192) {
            out.push_back(bytes[at]);
        } else {
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(bytes[at]);
        }
        at += run;
    }
}

void encodeScreen(std::vector<std::uint8_t>& out) {
    // Each plane row is coded by itself, so no run crosses from one into the next.
    for (int row = 0; row < platform::screenHeight; ++row)
        for (int plane = 0; plane < 4; ++plane) encodePlaneRow(planeRow(row, plane), out);
}

std::vector<std::uint8_t> buildPictureFile(const std::vector<std::string>& banner,
                                           const std::vector<std::string>& texts) {
    const std::string plain = bannerText(banner) + infoTexts(texts);
    std::vector<std::uint8_t> file;
    // The position counts on from the banner into the info texts, and scramble needs that same
    // position for each byte.
    for (std::size_t p = 0; p < plain.size(); ++p)
        file.push_back(scramble(static_cast<std::uint8_t>(plain[p]), static_cast<long>(p)));
    const std::string unread = "Vexel picture file, version 1.";
    for (std::size_t i = 0; i < 40; ++i) file.push_back(i < unread.size() ? static_cast<std::uint8_t>(unread[i]) : 0);
    encodeScreen(file);
    return file;
}

}  // namespace vexel::tools
