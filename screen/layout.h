#pragma once
// Where the regions of the play screen and of the in-game menu's panel stand, in screen
// pixels, both corners inclusive. The code that draws a region and the code that clears
// or redraws it take the same box from here.

#include <cstdint>

#include "platform/graphics/rect.h"

namespace vexel {

// The play screen: the well, the next piece, the three counters and the title's frame.
inline constexpr Rect wellBox{324, 20, 544, 460};
inline constexpr Rect previewBox{138, 105, 236, 203};
inline constexpr Rect scoreBox{122, 250, 252, 300};
inline constexpr Rect linesBox{218, 350, 278, 385};
inline constexpr Rect levelBox{96, 350, 156, 385};
inline constexpr Rect titleFrame{56, 25, 318, 57};

// The panel at the right of the in-game menu: its outline and its inside, where the help,
// the notices and the saved games' dialog stand; the dialog draws a frame of its own one
// pixel further in and writes its notices inside that.
inline constexpr Rect panelFrame{350, 50, 600, 430};
inline constexpr Rect panelInside{351, 51, 599, 429};
inline constexpr Rect dialogFrame{352, 52, 598, 428};
inline constexpr Rect dialogInside{353, 53, 597, 427};
// Where a notice in the panel is centred.
inline constexpr std::int16_t noticeX = 475, noticeY = 240;

}  // namespace vexel
