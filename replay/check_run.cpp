#include "replay/check_run.h"

#include <utility>

#include "platform/headless/headless_backend.h"

namespace vexel::replay {

RunCheck checkRun(std::string_view bytes, std::uint64_t pictureDigest, const std::function<void()>& program,
                  const std::function<GameFigures()>& figures, const std::function<void(std::uint64_t)>& progress) {
    return checkReading(readReplayBytes(bytes, pictureDigest, "the replay"), {program, figures}, progress);
}

RunCheck checkReading(ReplayReading reading, const Game& game, const std::function<void(std::uint64_t)>& progress) {
    RunCheck check;
    if (!reading.ok) {
        check.report = "vexel: cannot replay: " + reading.error + "\n";
        return check;
    }
    check.readable = true;
    check.log = reading.log;  // the playback uses up its own copy
    check.recorded = summaryOf(check.log);
    // A machine made anew: the screen, the key buffer and the clock as at a program's start.
    platform::HeadlessBackend machine;
    PlayedSoFar played;
    if (progress) machine.onSleep([&] { progress(played.steps()); });
    check.outcome = playBackOn(machine, std::move(reading.log), 1, game, &played);
    check.identical = check.outcome.verdict.empty();
    check.report = checkReport(check.recorded, check.outcome);
    return check;
}

}  // namespace vexel::replay
