#pragma once
// The graphics operations of the game under their classic names, on the one 640 x 480,
// 16-colour page.

#include <cstdint>
#include <string_view>

namespace vexel {

inline constexpr int vgaDriver = 9;
inline constexpr int vgaHiMode = 2;
inline constexpr int copyPut = 0;
inline constexpr int xorPut = 1;
inline constexpr int emptyFill = 0;
inline constexpr int solidFill = 1;
inline constexpr int defaultFont = 0;
inline constexpr int horizDir = 0;
inline constexpr int leftText = 0;
inline constexpr int centerText = 1;

void InitGraph(int& driver, int& mode, std::string_view driverPath);
void CloseGraph();
bool graphicsOpen();
void SetVisualPage(int page);
void SetActivePage(int page);

void SetBkColor(int colour);
void SetPalette(int entry, int value);
void SetColor(int colour);
int GetColor();
int GetMaxX();
int GetMaxY();
int GetMaxColor();
void SetWriteMode(int mode);

void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void ClearViewPort();
void ClearDevice();

void PutPixel(int x, int y, int colour);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void SetFillStyle(int pattern, int colour);
void Bar(int x1, int y1, int x2, int y2);
void FloodFill(int x, int y, int border);

void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horizontal, int vertical);
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);

// Direct writes into the bit planes of the visible screen: the map mask selects the
// planes, and a byte at an offset sets that plane's bit of eight pixels, leftmost first.
void SetMapMask(std::uint8_t planes);
void WriteVideoByte(std::uint16_t offset, std::uint8_t value);

}  // namespace vexel
