/*
 * Serves a replayed run the outside input of its recording and throws ReplayDiverged at the first
 * mismatch. Every kind of input has its own cursor into log_, moved on as an entry is taken, so
 * the order is kept within a kind. Keys and game ends are also tied to step_, which nextStep must
 * have raised before the keys of that step are delivered.
 */
#include "replay/replay_server.h"

#include "platform/crt/key_buffer.h"

namespace vexel::replay {

std::uint64_t ReplayServer::servedSeed() {
    if (seed_ == log_.seeds.size()) diverged("the game asked for a random seed the recording does not hold");
    return log_.seeds[seed_++];
}

platform::TimeOfDay ReplayServer::servedTime() {
    if (time_ == log_.times.size()) diverged("the game read the time of day more often than recorded");
    return timeOfDayOf(log_.times[time_++]);
}

std::uint32_t ReplayServer::servedWait() {
    if (wait_ == log_.waitMillis.size()) diverged("the game waited for a key more often than recorded");
    return log_.waitMillis[wait_++];
}

const ReplayFileEvent& ReplayServer::servedFile(FileOperation operation, std::string_view name) {
    if (file_ == log_.files.size() || log_.files[file_].operation != operation || log_.files[file_].name != name)
        diverged("the game used the file " + std::string(name) + " otherwise than recorded");
    return log_.files[file_++];
}

// Several keys may share a step: with keys at steps 5, 5 and 9, the call at step 5 pushes two and
// leaves the third.
void ReplayServer::deliverKeys() {
    while (key_ < log_.keys.size() && log_.keys[key_].step == step_) {
        const ReplayKey& key = log_.keys[key_++];
        // The recording holds only keys the buffer took: one that finds no place is damage.
        if (!platform::keyBuffer.push({key.character, key.scanCode, 0})) diverged("a recorded key found no place");
    }
    // step_ only grows, so a key behind it could never match again and would hold back those after
    // it.
    if (key_ < log_.keys.size() && log_.keys[key_].step < step_) diverged("a recorded key found no place");
}

void ReplayServer::checkGameEnd(std::uint16_t score, std::uint8_t lines, std::uint8_t level) {
    const ReplayCheckpoint now{step_, score, lines, level, screenDigest()};
    if (checkpoint_ == log_.checkpoints.size()) diverged("a game ended that the recording does not hold");
    const ReplayCheckpoint& recorded = log_.checkpoints[checkpoint_++];
    if (recorded.step != now.step || recorded.score != now.score || recorded.lines != now.lines ||
        recorded.level != now.level || recorded.digest != now.digest)
        diverged("the screen, score, lines or level differ from the recording");
}

// Names just the first kind with something left; steps come last, so unused input is reported
// ahead of a run that merely stopped early.
std::string ReplayServer::leftOver() const {
    if (seed_ != log_.seeds.size()) return "random seeds";
    if (time_ != log_.times.size()) return "times of day";
    if (key_ != log_.keys.size()) return "keys";
    if (wait_ != log_.waitMillis.size()) return "waits for keys";
    if (file_ != log_.files.size()) return "file events";
    if (checkpoint_ != log_.checkpoints.size()) return "game ends";
    if (step_ != log_.steps) return "steps";
    return "";
}

}  // namespace vexel::replay
