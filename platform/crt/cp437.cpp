#include "platform/crt/cp437.h"

#include <array>
#include <utility>

namespace vexel::platform {

namespace {

// The Unicode code points of characters 80h to FFh.
constexpr std::array<char32_t, 128> upperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The symbols that code page 437 shows for 01h to 1Fh, and 7Fh.
constexpr std::array<char32_t, 31> lowSymbols{
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t house = 0x2302;

// Symbols whose codes the game reads as keys (bell, backspace, tab, line feed, Enter,
// Escape) are never produced from text, so typing them cannot act as those keys.
constexpr bool isKeyCode(std::size_t code) { return code == 7 || code == 8 || code == 9 || code == 10 || code == 13 || code == 27; }

// Returns the code point and the bytes it took, or a length of 0 for an invalid sequence.
std::pair<char32_t, std::size_t> decodeOne(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || length > text.size()) return {0, 0};
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next >> 6) != 2) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
    if (codePoint == house) return 0x7F;
    for (std::size_t i = 0; i < lowSymbols.size(); ++i)
        if (lowSymbols[i] == codePoint && !isKeyCode(i + 1)) return static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < upperHalf.size(); ++i)
        if (upperHalf[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

std::string cp437FromUtf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        auto [code, length] = decodeOne(text);
        if (length == 0) {
            text.remove_prefix(1);
            continue;
        }
        if (auto character = cp437FromUnicode(code)) out += static_cast<char>(*character);
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace vexel::platform
