#pragma once
// A short note of the window's own over the picture, shown for a second after a window
// key (the volume, the scaling, a picture kept). It is drawn on the window's pixels only,
// never into the game's picture, so what the game drew, records and checks stays its own.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexel::platform {

struct WindowNote {
    std::string said;   // kept whole where it fits, cut at its end otherwise
    std::string place;  // a file or folder after it, shortened at its front to fit
};

// The note as at most `room` characters of code page 437: the place loses whole folders
// at its front first ("picture kept in .../Vexel/vexel-1.png"), then characters.
std::string noteText(const WindowNote& note, std::size_t room);

// A path as a note shows it: the home folder `home` (may be null) as "~".
std::string shownPlace(const std::string& path, const char* home);

// Where the note stands on the picture's area (window pixels), its letters `scale` times
// the font's 8 x 8, so they grow with the picture; an empty text when nothing fits.
struct NoteLayout {
    SDL_Rect box{};
    int scale = 1;
    std::string text;
};
NoteLayout layOutNote(const WindowNote& note, const SDL_Rect& area);

// The note's box as pixels (0xFFRRGGBB, `box.w` a row): light letters on a dark box.
void drawNote(const NoteLayout& layout, std::vector<std::uint32_t>& pixels);

}  // namespace vexel::platform
