/*
 * Draws the shared pieces of the screens through the graphics unit, in whatever colour, fill and
 * text style the caller has set. Clearing goes through the viewport, and the counters are looked
 * up in a table that pairs a box with the place of its digits.
 */
#include "screen/drawing.h"

#include <string>

#include "engine/game_state.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"

namespace vexel {

void zoomFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    const int width = x2 - x1, height = y2 - y1;
    SetWriteMode(xorPut);
    // Each axis moves 3 pixels a pass and stops at its target: for x1 = 350, y1 = 50 the height is
    // reached after 110 passes, the left edge after 117.
    int x = 0, y = 379;
    Rectangle(x, y, x + width, y + height);
    do {
        Delay(ticksPerSecond / 65);
        // Drawing the same outline again in XOR mode restores the pixels under it.
        Rectangle(x, y, x + width, y + height);
        x = x + 3 < x1 ? x + 3 : x1;
        y = y - 3 > y1 ? y - 3 : y1;
        Rectangle(x, y, x + width, y + height);
    } while (!(x == x1 && y == y1));
    SetWriteMode(copyPut);
    Rectangle(x1, y1, x2, y2);
}

void clearBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    SetViewPort(x1, y1, x2, y2, true);
    ClearViewPort();
    // Drawing coordinates count from the viewport's corner, so later drawing would be shifted and
    // clipped without this.
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

void outlineBox(const Rect& box) { Rectangle(box.x1, box.y1, box.x2, box.y2); }

void panelNotice(const Rect& area, const char* text) {
    clearBox(area);
    OutTextXY(noticeX, noticeY, text);
}

void drawBlock(std::int16_t x, std::int16_t y) {
    Bar(x, y, x + 22, y + 22);
    Rectangle(x, y, x + 22, y + 22);
}

namespace {

struct Counter {
    char which;
    Rect box;               // cleared before the digits are written
    std::int16_t textX, textY;  // where the digits are centred
};

constexpr Counter counters[] = {
    {'s', scoreBox, 187, 275},
    {'l', linesBox, 248, 367},
    {'e', levelBox, 126, 367},
};

unsigned counterValue(char which) {
    if (which == 's') return score;
    if (which == 'l') return lines;
    return level;
}

}  // namespace

void drawCounter(char which) {
    for (const Counter& counter : counters) {
        if (counter.which != which) continue;
        clearBox(counter.box);
        OutTextXY(counter.textX, counter.textY, std::to_string(counterValue(which)));
    }
}

}  // namespace vexel
