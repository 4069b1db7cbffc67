#pragma once
// A recorded run: everything the game learned from outside (the random seeds, the times
// of day, each key and the step at which it entered the key buffer, how long it waited
// for keys, what its files said) and a digest of the screen at every game end and at
// the exit. A step is one call of the backend that may let keys in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/backend.h"

namespace vexel::replay {

// What the game shows of itself at a game end, as the replay room is told it: the score,
// the lines and the level.
struct GameFigures {
    std::uint16_t score = 0;
    std::uint8_t lines = 0, level = 0;
};

struct ReplayKey {
    std::uint64_t step = 0;  // the backend call during which the key entered the buffer
    std::uint8_t character = 0, scanCode = 0;
};

enum class FileOperation : std::uint8_t { exists = 1, read = 2, write = 3, lock = 4 };

struct ReplayFileEvent {
    FileOperation operation = FileOperation::exists;
    bool ok = false;       // exists, written, locked
    bool cut = false;      // read: the file held more than was read
    std::string name;
    std::string contents;  // read: what was read; write: what was written
};

struct ReplayCheckpoint {
    std::uint64_t step = 0;
    std::uint16_t score = 0;
    std::uint8_t lines = 0, level = 0;
    std::uint64_t digest = 0;  // of the screen
};

// How a recorded run ended: by itself, by the window's close at its last step, or not
// at all: the recording is kept every few seconds while the run goes on, and a run that
// was killed leaves the last of them, cut at its last step.
enum class RunEnd : std::uint8_t { byItself = 0, closed = 1, cut = 2 };

// The recording notes the time every `paceSteps` steps, so that the steps a replay
// claims are covered by bytes of the file: a check of any file ends in a time in
// proportion to its size.
inline constexpr std::uint64_t paceSteps = 1024;
// A step lasts a day at most (the longest wait for a key a recording keeps).
inline constexpr std::uint64_t longestStepMillis = 86'400'000;
inline constexpr std::uint64_t longestPaceMillis = paceSteps * longestStepMillis;

// Numbers kept as the replay file writes them, 7 bits a byte, the low ones first: the
// times of the steps take a byte or two each there, where a number of their own would
// take eight, so a file of nothing else costs no more memory than its size.
class PackedNumbers {
public:
    void reserve(std::size_t count) { bytes_.reserve(count); }
    void push_back(std::uint64_t value);
    std::size_t size() const { return count_; }
    std::uint64_t sum() const;
    std::string_view written() const { return bytes_; }

private:
    std::string bytes_;
    std::size_t count_ = 0;
};

struct ReplayLog {
    std::uint64_t pictureDigest = 0;  // of the picture file the run was recorded with
    std::vector<std::uint64_t> seeds;
    std::vector<std::uint32_t> times;  // each reading of the time of day (hundredthsOf)
    std::vector<ReplayKey> keys;
    std::vector<std::uint32_t> waitMillis;  // one per wait for a key
    std::vector<ReplayFileEvent> files;
    std::vector<ReplayCheckpoint> checkpoints;  // each game end, then the exit
    PackedNumbers paceMillis;                   // for every `paceSteps` steps, how long they took
    std::uint64_t steps = 0;                    // backend calls in all
    RunEnd end = RunEnd::byItself;
};

// A time of day as the recording keeps it: the hundredths of a second since midnight.
inline constexpr std::uint32_t hundredthsPerDay = 24u * 60 * 60 * 100;
std::uint32_t hundredthsOf(const platform::TimeOfDay& time);
platform::TimeOfDay timeOfDayOf(std::uint32_t hundredths);

// The time of the run the recording covers, in milliseconds: its whole blocks of steps.
std::uint64_t coveredMillis(const ReplayLog& log);

// Thrown from inside the game when a replayed run asks for something the recording does
// not hold where it should: the run has come out differently.
struct ReplayDiverged {
    std::uint64_t step;
    std::string what;
};

// A digest of what the screen shows: the graphics page with its palette, or the text
// screen.
std::uint64_t screenDigest();
// FNV-1a, 64 bits.
std::uint64_t digestOf(std::string_view bytes, std::uint64_t start = 0xcbf29ce484222325ULL);

}  // namespace vexel::replay
