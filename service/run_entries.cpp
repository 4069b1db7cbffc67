#include "service/run_entries.h"

#include <deque>

#include "files/high_scores.h"

namespace vexel::service {

namespace {

using replay::FileOperation;

// The entry each write of the table put in: the table written against the table read just
// before it (the game reads it under the folder's lock, puts the new entry at its rank and
// writes all nine), the first rank where they differ.
std::deque<HighScoreEntry> namesWritten(const replay::ReplayLog& log) {
    std::deque<HighScoreEntry> written;
    HighScoreTable before{};
    for (const replay::ReplayFileEvent& event : log.files) {
        if (event.name != highScoreFileName) continue;
        if (event.operation == FileOperation::read) before = parseHighScores(event.contents);
        if (event.operation != FileOperation::write) continue;
        const HighScoreTable after = parseHighScores(event.contents);
        for (int rank = 1; rank <= highScoreEntries; ++rank)
            if (after[rank] != before[rank]) {
                written.push_back(after[rank]);
                break;
            }
        before = after;
    }
    return written;
}

// Each of the run's blocks of `paceSteps` steps took its recorded milliseconds.
std::vector<std::uint64_t> blockMillis(const replay::ReplayLog& log) {
    std::vector<std::uint64_t> blocks;
    std::uint64_t value = 0;
    int shift = 0;
    for (const char c : log.paceMillis.written()) {
        const auto byte = static_cast<std::uint8_t>(c);
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        shift += 7;
        if (byte & 0x80) continue;
        blocks.push_back(value);
        value = 0;
        shift = 0;
    }
    return blocks;
}

}  // namespace

std::int64_t millisAtStep(const replay::ReplayLog& log, std::uint64_t step) {
    const std::vector<std::uint64_t> blocks = blockMillis(log);
    std::uint64_t millis = 0;
    for (std::size_t block = 0; block < blocks.size() && (block + 1) * replay::paceSteps <= step; ++block)
        millis += blocks[block];
    return static_cast<std::int64_t>(millis);
}

std::vector<GameOfRun> gamesOf(const replay::ReplayLog& log) {
    std::deque<HighScoreEntry> written = namesWritten(log);
    std::vector<GameOfRun> games;
    std::int64_t previousEnd = 0;
    const std::size_t ends = log.checkpoints.empty() ? 0 : log.checkpoints.size() - 1;
    for (std::size_t game = 0; game < ends; ++game) {
        const replay::ReplayCheckpoint& end = log.checkpoints[game];
        const std::int64_t endMillis = millisAtStep(log, end.step);
        // A game without a place in the table wrote no entry; the next written is a
        // later game's.
        if (!written.empty() && written.front().score == end.score) {
            games.push_back({static_cast<int>(game + 1), written.front().name, end.score, end.lines, end.level, endMillis,
                             endMillis - previousEnd, end.step});
            written.pop_front();
        }
        previousEnd = endMillis;
    }
    return games;
}

}  // namespace vexel::service
