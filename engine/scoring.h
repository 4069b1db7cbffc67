#pragma once
// Points, and the level and speed that follow from them.

#include <cstdint>

namespace vexel {

inline constexpr std::uint16_t scoreCap = 65500;

// Adds points (capped at 65500), redraws the score, and raises the level every 500
// points; the level is never lowered here.
void addScore(std::int16_t points);

}  // namespace vexel
