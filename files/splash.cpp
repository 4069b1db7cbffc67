#include "files/splash.h"

#include "engine/game_state.h"
#include "files/access/binary_reader.h"
#include "files/picture_file.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"

namespace vexel {

namespace {

struct PaletteChange {
    int entry;
    int splashValue, standardValue;
};

constexpr PaletteChange splashPalette[] = {
    {1, 4, 1},    {3, 6, 3},    {4, 1, 4},    {6, 3, 20},   {8, 63, 56},  {9, 36, 57},
    {10, 18, 58}, {11, 54, 59}, {12, 9, 60},  {13, 45, 61}, {14, 27, 62},
};

}  // namespace

// The image goes straight into the four bit planes of the visible screen, row by row,
// so it builds up from the top while it is read. Where the file ends the picture is
// black.
void showSplash(std::string_view name) {
    BinaryReader file(name, splashOffset);
    for (const PaletteChange& change : splashPalette) SetPalette(change.entry, change.splashValue);
    for (int row = 0; row < 480; ++row)
        for (int plane = 0; plane < 4; ++plane) {
            SetMapMask(static_cast<std::uint8_t>(1 << plane));
            decodePlaneRow([&file] { return file.next().value_or(0); },
                           [row](int column, std::uint8_t value) {
                               WriteVideoByte(static_cast<std::uint16_t>(row * 80 + column), value);
                           });
        }
    SetMapMask(15);
    lastKey = ReadKey();
    // Twice, as the game always has. The second changes nothing on the screen; it is kept
    // on purpose, so that the start-up makes the same calls in the same order as ever.
    ClearDevice();
    ClearDevice();
    for (const PaletteChange& change : splashPalette) SetPalette(change.entry, change.standardValue);
}

}  // namespace vexel
