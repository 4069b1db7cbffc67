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

// Missing or unreadable entries read as score 0 with an empty name. Only the head of a
// file larger than any table is read.
inline constexpr std::size_t highScoreFileLimit = 4096;
HighScoreTable readHighScores(std::string_view name);
HighScoreTable parseHighScores(std::string_view text);

// Writes all nine entries to a new file that then replaces the old one, so a failed
// write leaves the old file as it was. False when the file could not be written.
bool writeHighScores(std::string_view name, const HighScoreTable& table);
std::string formatHighScores(const HighScoreTable& table);

// The rank a score earns in the table: 1 to 9, or 10 for no place. An equal score ranks
// above the entry it equals.
int newRank(const HighScoreTable& table, std::uint16_t finalScore);

// Puts the entry at its rank; the ninth entry drops out.
void insertEntry(HighScoreTable& table, int rank, const HighScoreEntry& entry);

struct RecordedScore {
    HighScoreTable table;  // as written, or as it would have been
    int rank = 0;          // 10 when the entry no longer places
    bool saved = false;    // false when the table could not be written
};

// Enters `entry` into the table as the file holds it at this moment, under the folder's
// lock: a copy of the game running beside this one may have written its own entries
// since this game's table was read, and none of them is lost.
RecordedScore recordHighScore(std::string_view name, const HighScoreEntry& entry);

}  // namespace vexel
