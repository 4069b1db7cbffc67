/*
 * Fits a note into one line, works out its box and draws it into pixels. layOutNote turns the
 * area's size into a scale and a number of letters, noteText cuts the words to that number, and
 * drawNote fills an array the size of the box. From noteText on the text is CP437, one byte to a
 * glyph, so its size is also its width in letters.
 */
#include "platform/sdl/window/window_note.h"

#include <algorithm>
#include <cstring>

#include "platform/crt/cp437.h"
#include "platform/graphics/font8x8.h"
#include "platform/graphics/framebuffer.h"

namespace vexel::platform {

namespace {

constexpr std::uint32_t noteInk = 0xFFFFFFFFu, noteBox = 0xFF202020u;
constexpr std::string_view cut = "...";

bool separator(char c) { return c == '/' || c == '\\'; }

// `place` in at most `room` characters: from the first separator on that leaves a tail
// that fits behind "...", or its last characters.
std::string shortenedPlace(const std::string& place, std::size_t room) {
    if (place.size() <= room) return place;
    if (room <= cut.size()) return std::string(cut.substr(0, room));
    // Starts at 1, as the tail from 0 is the whole place, already too long. With room for 15,
    // "~/Pictures/Vexel/a.png" becomes ".../Vexel/a.png": 12 characters and the dots.
    for (std::size_t at = 1; at < place.size(); ++at)
        if (separator(place[at]) && place.size() - at + cut.size() <= room) return std::string(cut) + place.substr(at);
    return std::string(cut) + place.substr(place.size() - (room - cut.size()));
}

}  // namespace

std::string noteText(const WindowNote& note, std::size_t room) {
    const std::string said = cp437FromUtf8(note.said), place = cp437FromUtf8(note.place);
    if (said.size() + place.size() <= room) return said + place;
    // The place is shortened before the words are; they are cut only when not even the dots fit
    // behind them.
    if (said.size() + cut.size() <= room) return said + shortenedPlace(place, room - said.size());
    if (room <= cut.size()) return said.substr(0, room);
    return said.substr(0, room - cut.size()) + std::string(cut);
}

std::string shownPlace(const std::string& path, const char* home) {
    const std::size_t length = home != nullptr ? std::strlen(home) : 0;
    // The separator check keeps a home of "/home/me" from matching "/home/me2/a.png", and a home
    // of "/" is left out by its length.
    if (length > 1 && path.size() > length && path.compare(0, length, home) == 0 && separator(path[length]))
        return "~" + path.substr(length);
    return path;
}

NoteLayout layOutNote(const WindowNote& note, const SDL_Rect& area) {
    NoteLayout layout;
    layout.scale = std::max(1, area.h / screenHeight);
    const int margin = 4 * layout.scale, padding = 3 * layout.scale, letter = 8 * layout.scale;
    // At scale 1 an area 640 wide has room for (640 - 8 - 6) / 8 = 78 letters. An area too narrow
    // for one returns with no text laid out.
    const int room = (area.w - 2 * margin - 2 * padding) / letter;
    if (room <= 0) return layout;
    layout.text = noteText(note, static_cast<std::size_t>(room));
    layout.box = {area.x + margin, area.y + margin, static_cast<int>(layout.text.size()) * letter + 2 * padding,
                  letter + 2 * padding};
    return layout;
}

void drawNote(const NoteLayout& layout, std::vector<std::uint32_t>& pixels) {
    const int width = layout.box.w, scale = layout.scale, padding = 3 * scale;
    pixels.assign(static_cast<std::size_t>(width) * layout.box.h, noteBox);
    for (std::size_t i = 0; i < layout.text.size(); ++i) {
        const Glyph& glyph = glyphOf(static_cast<std::uint8_t>(layout.text[i]));
        const int left = padding + static_cast<int>(i) * 8 * scale;
        // Each dot of the glyph becomes a square of scale by scale pixels, the highest bit
        // leftmost: at scale 2, x = 0 and 1 both test 0x80.
        for (int y = 0; y < 8 * scale; ++y)
            for (int x = 0; x < 8 * scale; ++x)
                if (glyph[y / scale] & (0x80 >> (x / scale)))
                    pixels[static_cast<std::size_t>(padding + y) * width + left + x] = noteInk;
    }
}

}  // namespace vexel::platform
