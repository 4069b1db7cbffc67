/*
 * Appends what a run learns to one ReplayLog, under a step count that nextStep raises before a
 * machine call that may let keys in. Notes taken during that call carry its number. soFar encodes
 * the log midway and leaves it able to grow, while finish completes it.
 */
#include "replay/recorder.h"

#include "replay/replay_file.h"

namespace vexel::replay {

std::uint64_t Recorder::nextStep(std::uint64_t nowMicros) {
    if (step_ == 0) paceStartMicros_ = nowMicros;
    if (++step_ % paceSteps == 0) {
        const std::uint64_t millis = (nowMicros - paceStartMicros_) / 1000;
        log_.paceMillis.push_back(millis < longestPaceMillis ? millis : longestPaceMillis);
        paceStartMicros_ = nowMicros;
    }
    return step_;
}

// A wait is kept to a day at most: the format's bound, and longer than any player waits.
void Recorder::noteWait(std::uint64_t millis) {
    log_.waitMillis.push_back(static_cast<std::uint32_t>(millis < longestStepMillis ? millis : longestStepMillis));
}

void Recorder::noteGameEnd(std::uint16_t score, std::uint8_t lines, std::uint8_t level) {
    log_.checkpoints.push_back({step_, score, lines, level, screenDigest()});
}

std::string Recorder::soFar(const GameFigures& figures, std::optional<std::uint64_t> waitedMillis) {
    // The cut end, the wait so far and the digest are put in for this copy alone and taken out
    // after encoding, because the run goes on and will note its own.
    const RunEnd end = log_.end;
    log_.steps = step_;
    log_.end = RunEnd::cut;
    if (waitedMillis) noteWait(*waitedMillis);
    noteGameEnd(figures.score, figures.lines, figures.level);
    std::string bytes = encodeReplay(log_);
    log_.checkpoints.pop_back();
    if (waitedMillis) log_.waitMillis.pop_back();
    log_.end = end;
    return bytes;
}

const ReplayLog& Recorder::finish(const GameFigures& figures) {
    noteGameEnd(figures.score, figures.lines, figures.level);
    log_.steps = step_;
    return log_;
}

}  // namespace vexel::replay
