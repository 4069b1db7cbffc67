#pragma once
// A recording served to a replayed run: the replaying backend and file access take from
// it, in order, what the recorded run learned from outside, and the run checks itself
// against it, so that a replay that comes out differently says so (ReplayDiverged).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/replay_log.h"

namespace vexel::replay {

class ReplayServer {
public:
    explicit ReplayServer(ReplayLog log) : log_(std::move(log)) {}

    // The backend's calls, counted: each may let keys in.
    std::uint64_t nextStep() {
        if (step_ == log_.steps) diverged("the run went on past its recorded end");
        return ++step_;
    }
    std::uint64_t step() const { return step_; }

    // The next of each kind, or ReplayDiverged.
    std::uint64_t servedSeed();
    platform::TimeOfDay servedTime();
    std::uint32_t servedWait();
    const ReplayFileEvent& servedFile(FileOperation operation, std::string_view name);
    // The keys recorded for this step, into the key buffer.
    void deliverKeys();
    bool closesHere() const { return log_.end == RunEnd::closed && step_ == log_.steps; }
    // The recording was cut here: the run was killed after it was last kept.
    bool cutsHere() const { return log_.end == RunEnd::cut && step_ == log_.steps; }

    // A game has ended (or the program): checked against the recording.
    void checkGameEnd(std::uint16_t score, std::uint8_t lines, std::uint8_t level);
    std::size_t gameEndsPassed() const { return checkpoint_; }
    // After the run: what of the recording was not used, or "" when all was.
    std::string leftOver() const;

private:
    [[noreturn]] void diverged(const std::string& what) const { throw ReplayDiverged{step_, what}; }

    ReplayLog log_;
    std::uint64_t step_ = 0;
    std::size_t seed_ = 0, time_ = 0, key_ = 0, wait_ = 0, file_ = 0, checkpoint_ = 0;
};

}  // namespace vexel::replay
