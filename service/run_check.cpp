#include "service/run_check.h"

#include "files/picture_file.h"
#include "platform/headless/headless_backend.h"
#include "replay/replay_file.h"

namespace vexel::service {

namespace {

// What the entries of the run are taken from, kept apart from the recording, which its
// playback uses up.
replay::ReplayLog keptOf(const replay::ReplayLog& log) {
    replay::ReplayLog kept;
    kept.pictureDigest = log.pictureDigest;
    kept.seeds = log.seeds;
    kept.times = log.times;
    kept.files = log.files;
    kept.checkpoints = log.checkpoints;
    kept.paceMillis = log.paceMillis;
    kept.steps = log.steps;
    kept.end = log.end;
    return kept;
}

}  // namespace

CheckedRun checkReplay(std::string_view bytes, std::uint64_t pictureDigest,
                       const std::function<void(std::uint64_t)>& progress) {
    CheckedRun checked;
    replay::ReplayReading reading = replay::decodeReplay(bytes);
    if (!reading.ok) {
        checked.report = "cannot replay: " + reading.error + "\n";
        return checked;
    }
    if (reading.log.pictureDigest != pictureDigest) {
        checked.report = std::string("cannot replay: the run was recorded with another picture file (") +
                         pictureFileName + ")\n";
        return checked;
    }
    checked.readable = true;
    checked.recorded = replay::summaryOf(reading.log);
    checked.log = keptOf(reading.log);
    platform::HeadlessBackend machine;
    if (progress) machine.onSleep([&] { progress(replay::playedBackSoFar()); });
    const replay::ReplayOutcome outcome = replay::playBackOn(machine, std::move(reading.log), 1);
    checked.identical = outcome.verdict.empty();
    checked.report = replay::checkReport(checked.recorded, outcome);
    return checked;
}

}  // namespace vexel::service
