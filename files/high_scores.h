#pragma once
// The high-score file "vexel.his": nine lines "score name", best first.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexel {

inline constexpr char highScoreFileName[] = "vexel.his";
inline constexpr int highScoreEntries = 9;
inline constexpr std::size_t maxNameLength = 20;

struct HighScoreEntry {
    std::uint16_t score = 0;
    std::string name;
    bool operator==(const HighScoreEntry&) const = default;
};

using HighScoreTable = std::array<HighScoreEntry, highScoreEntries + 1>;  // ranks 1..9

// Missing or unreadable entries read as score 0 with an empty name.
HighScoreTable readHighScores(std::string_view name);
HighScoreTable parseHighScores(std::string_view text);

// Writes all nine entries to a new file that then replaces the old one, so a failed
// write leaves the old file as it was. False when the file could not be written.
bool writeHighScores(std::string_view name, const HighScoreTable& table);
std::string formatHighScores(const HighScoreTable& table);

}  // namespace vexel
