#pragma once
// The one rectangle of the program: the screen's, the game's boxes and the tests'.

namespace vexel::platform {

// A rectangle given by two corner pixels, both inclusive.
struct Rect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;

    constexpr bool empty() const { return x1 > x2 || y1 > y2; }
    constexpr bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    constexpr Rect intersect(const Rect& o) const {
        return {x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1, x2 < o.x2 ? x2 : o.x2, y2 < o.y2 ? y2 : o.y2};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace vexel::platform

namespace vexel {
using platform::Rect;
}  // namespace vexel
