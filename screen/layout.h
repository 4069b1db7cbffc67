#pragma once
// Where the regions of the play screen and of the in-game menu's panel stand, in screen
// pixels, both corners inclusive. The code that draws a region and the code that clears
// or redraws it take the same box from here.

#include <cstdint>

namespace vexel {

struct ScreenBox {
    std::int16_t x1, y1, x2, y2;
};

// The play screen: the well, the next piece, the three counters and the title's frame.
inline constexpr ScreenBox wellBox{324, 20, 544, 460};
inline constexpr ScreenBox previewBox{138, 105, 236, 203};
inline constexpr ScreenBox scoreBox{122, 250, 252, 300};
inline constexpr ScreenBox linesBox{218, 350, 278, 385};
inline constexpr ScreenBox levelBox{96, 350, 156, 385};
inline constexpr ScreenBox titleFrame{56, 25, 318, 57};

// The panel at the right of the in-game menu: its outline and its inside, where the help,
// the notices and the saved games' dialog stand; the dialog draws a frame of its own one
// pixel further in and writes its notices inside that.
inline constexpr ScreenBox panelFrame{350, 50, 600, 430};
inline constexpr ScreenBox panelInside{351, 51, 599, 429};
inline constexpr ScreenBox dialogFrame{352, 52, 598, 428};
inline constexpr ScreenBox dialogInside{353, 53, 597, 427};
// Where a notice in the panel is centred.
inline constexpr std::int16_t noticeX = 475, noticeY = 240;

}  // namespace vexel
