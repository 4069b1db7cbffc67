#include "screen/play_screen.h"

#include "engine/game_state.h"
#include "platform/graphics/graph.h"
#include "screen/drawing.h"
#include "screen/well.h"

namespace vexel {

namespace {

constexpr Rect clearedBoxes[] = {wellBox, previewBox, scoreBox, linesBox, levelBox};

// A white edge one pixel above and one to the left of each small box.
constexpr Rect edgeLines[] = {
    {138, 104, 236, 104}, {137, 104, 137, 203},  // previewBox
    {122, 249, 252, 249}, {121, 249, 121, 300},  // scoreBox
    {96, 349, 156, 349},  {95, 349, 95, 385},    // levelBox
    {218, 349, 278, 349}, {217, 349, 217, 385},  // linesBox
};

void drawLabels() {
    SetColor(14);
    OutTextXY(187, 42, infoText[1]);
    SetColor(13);
    outlineBox(titleFrame);
    SetColor(4);
    OutTextXY(187, 90, "Next");
    SetColor(5);
    OutTextXY(187, 235, "SCORE");
    SetTextStyle(defaultFont, horizDir, 1);
    SetColor(1);
    OutTextXY(126, 340, "Level");
    OutTextXY(248, 340, "Lines");
    SetColor(15);
    OutTextXY(187, 450, "< ESC > MENU");
}

}  // namespace

void drawPlayScreen() {
    ClearDevice();
    Rectangle(0, 0, GetMaxX(), GetMaxY());
    Rectangle(3, 3, 636, 476);
    Rectangle(50, 15, 590, 465);
    // The band between the two outer outlines fills only because they are white.
    SetFillStyle(solidFill, 9);
    FloodFill(320, 9, GetMaxColor());
    SetFillStyle(solidFill, 7);
    Bar(51, 16, 589, 464);
    for (const Rect& box : clearedBoxes) clearBox(box);
    drawLabels();
    for (const Rect& edge : edgeLines) Line(edge.x1, edge.y1, edge.x2, edge.y2);
    SetTextStyle(defaultFont, horizDir, 2);
    drawPreview();
    drawCounter('s');
    drawCounter('l');
    drawCounter('e');
}

}  // namespace vexel
