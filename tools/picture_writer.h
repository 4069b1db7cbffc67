#pragma once
// Builds the contents of the picture file "vexel.pic" from the banner, the info texts
// and whatever is on the graphics page.

#include <cstdint>
#include <string>
#include <vector>

namespace vexel::tools {

// Ten lines of at most 65 characters; seven texts of exactly 15, 11, 11, 14, 10, 14 and
// 11 characters. Throws std::runtime_error naming what does not fit.
std::vector<std::uint8_t> buildPictureFile(const std::vector<std::string>& banner,
                                           const std::vector<std::string>& infoTexts);

// The graphics page as run-length coded plane rows, as the splash is stored.
void encodeScreen(std::vector<std::uint8_t>& out);

// One plane row: runs of equal bytes and every byte above 192 become run codes.
void encodePlaneRow(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out);

}  // namespace vexel::tools
