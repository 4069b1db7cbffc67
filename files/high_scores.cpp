/*
 * Turns the high-score text into a table and back, and places a new score in it. Parsing gives a
 * full table whatever the text holds, so ranking and inserting need no checks for missing entries.
 * recordHighScore runs the whole path under one folder lock: read, rank, insert, write.
 */
#include "files/high_scores.h"

#include "files/access/file_access.h"

namespace vexel {

namespace {

// Reads the score: blanks and line ends first, then the characters up to the next one.
// What is not a number within 16 bits reads as 0.
std::uint16_t readScore(std::string_view text, std::size_t& at) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= 32) ++at;
    const std::size_t start = at;
    while (at < text.size() && static_cast<unsigned char>(text[at]) > 32) ++at;
    unsigned long value = 0;
    for (std::size_t i = start; i < at; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        // Checked at each digit, so value never exceeds 655359 and cannot wrap, however many
        // digits follow.
        if (value > 65535) return 0;
    }
    return static_cast<std::uint16_t>(value);
}

bool lineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

HighScoreTable parseHighScores(std::string_view text) {
    HighScoreTable table{};
    std::size_t at = 0;
    for (int rank = 1; rank <= highScoreEntries; ++rank) {
        HighScoreEntry& entry = table[rank];
        entry.score = readScore(text, at);
        if (at < text.size() && !lineEnd(text[at])) ++at;  // the separator
        while (at < text.size() && !lineEnd(text[at])) {
            // Characters past the twentieth are dropped but still stepped over, so the next entry
            // starts on its own line.
            if (entry.name.size() < maxNameLength) entry.name += text[at];
            ++at;
        }
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return table;
}

HighScoreTable readHighScores(std::string_view name) {
    return parseHighScores(readTextFile(name, highScoreFileLimit).contents);
}

std::string formatHighScores(const HighScoreTable& table) {
    std::string text;
    for (int rank = 1; rank <= highScoreEntries; ++rank)
        text += std::to_string(table[rank].score) + ' ' + table[rank].name + "\r\n";
    return text;
}

bool writeHighScores(std::string_view name, const HighScoreTable& table) {
    return replaceTextFile(name, formatHighScores(table));
}

int newRank(const HighScoreTable& table, std::uint16_t finalScore) {
    int rank = 1;
    while (rank <= highScoreEntries && table[rank].score > finalScore) ++rank;
    return rank;
}

void insertEntry(HighScoreTable& table, int rank, const HighScoreEntry& entry) {
    if (rank < 1 || rank > highScoreEntries) return;
    // From the bottom up, so each entry is copied before it is overwritten: for rank 8, entry 8
    // moves to 9, then the new one takes 8.
    for (int i = highScoreEntries; i > rank; --i) table[i] = table[i - 1];
    table[rank] = entry;
}

RecordedScore recordHighScore(std::string_view name, const HighScoreEntry& entry) {
    RecordedScore recorded;
    const FolderLock lock(name);
    recorded.table = readHighScores(name);
    recorded.rank = newRank(recorded.table, entry.score);
    insertEntry(recorded.table, recorded.rank, entry);
    // Without the lock nothing is written. A rank of 10 leaves the table as it was, so that counts
    // as saved without a write.
    recorded.saved = lock.held() && (recorded.rank > highScoreEntries || writeHighScores(name, recorded.table));
    return recorded;
}

}  // namespace vexel
