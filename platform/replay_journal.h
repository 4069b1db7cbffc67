#pragma once
// The journal of a run: everything the game learned from outside (the random seed, the
// time of day, each key and the step at which it entered the key buffer, how long it
// waited for keys, what its files said) and a digest of the screen at every game end
// and at the exit. A recorded run fills it; a replayed run is served from it and checks
// itself against it, so that a replay that comes out differently says so.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/key_buffer.h"

namespace vexel::platform {

struct ReplayKey {
    std::uint64_t step = 0;  // the backend call during which the key entered the buffer
    std::uint8_t character = 0, scanCode = 0;
};

enum class FileOperation : std::uint8_t { exists = 1, read = 2, write = 3, lock = 4 };

struct ReplayFileEvent {
    FileOperation operation = FileOperation::exists;
    std::string name;
    bool ok = false;       // exists, written, locked
    bool cut = false;      // read: the file held more than was read
    std::string contents;  // read: what was read; write: what was written
};

struct ReplayCheckpoint {
    std::uint64_t step = 0;
    std::uint16_t score = 0;
    std::uint8_t lines = 0, level = 0;
    std::uint64_t digest = 0;  // of the screen
};

struct ReplayLog {
    std::uint64_t pictureDigest = 0;  // of the picture file the run was recorded with
    std::vector<std::uint64_t> seeds;
    std::vector<TimeOfDay> times;
    std::vector<ReplayKey> keys;
    std::vector<std::uint32_t> waitMillis;  // one per wait for a key
    std::vector<ReplayFileEvent> files;
    std::vector<ReplayCheckpoint> checkpoints;  // each game end, then the exit
    std::uint64_t steps = 0;                    // backend calls in all
    bool closed = false;                        // the window was closed at the last step
};

// Thrown from inside the game when a replayed run asks for something the recording does
// not hold where it should: the run has come out differently.
struct ReplayDiverged {
    std::uint64_t step;
    std::string what;
};

enum class JournalMode : std::uint8_t { off, recording, replaying };

class ReplayJournal {
public:
    JournalMode mode() const { return mode_; }
    void record(std::uint64_t pictureDigest);
    void replay(ReplayLog log);
    void stop() { mode_ = JournalMode::off; }
    ReplayLog& log() { return log_; }

    // The backend's calls, counted: each may let keys in.
    std::uint64_t nextStep() {
        if (mode_ == JournalMode::replaying && step_ == log_.steps) diverged("the run went on past its recorded end");
        return ++step_;
    }
    std::uint64_t step() const { return step_; }

    // Recording.
    void noteKey(const KeyStroke& key) { log_.keys.push_back({step_, key.character, key.scanCode}); }
    void noteFile(ReplayFileEvent event) { log_.files.push_back(std::move(event)); }

    // Replaying: the next of each kind, or ReplayDiverged.
    std::uint64_t servedSeed();
    TimeOfDay servedTime();
    std::uint32_t servedWait();
    const ReplayFileEvent& servedFile(FileOperation operation, std::string_view name);
    // The keys recorded for this step, into the key buffer.
    void deliverKeys();
    bool closesHere() const { return log_.closed && step_ == log_.steps; }

    // A game has ended (or, with `exit`, the program): noted, or checked against the
    // recording. Gives the checkpoint as it came out.
    ReplayCheckpoint checkpoint(std::uint16_t score, std::uint8_t lines, std::uint8_t level);
    std::size_t checkpointsPassed() const { return checkpoint_; }
    // After the run: what of the recording was not used, or "" when all was.
    std::string leftOver() const;

private:
    [[noreturn]] void diverged(const std::string& what) const { throw ReplayDiverged{step_, what}; }

    JournalMode mode_ = JournalMode::off;
    ReplayLog log_;
    std::uint64_t step_ = 0;
    std::size_t seed_ = 0, time_ = 0, key_ = 0, wait_ = 0, file_ = 0, checkpoint_ = 0;
};

extern ReplayJournal replayJournal;

// A digest of what the screen shows: the graphics page with its palette, or the text
// screen.
std::uint64_t screenDigest();
// FNV-1a, 64 bits.
std::uint64_t digestOf(std::string_view bytes, std::uint64_t start = 0xcbf29ce484222325ULL);

}  // namespace vexel::platform
