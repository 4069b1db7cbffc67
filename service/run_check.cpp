#include "service/run_check.h"

#include "app/the_game.h"
#include "replay/check_run.h"

namespace vexel::service {

namespace {

// What the entries of the run are taken from: the run as recorded, but for its keys and
// waits, which the entries do not need.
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
    const replay::Game game = app::theGame();
    replay::RunCheck run = replay::checkRun(bytes, pictureDigest, game.program, game.figures, progress);
    CheckedRun checked;
    checked.readable = run.readable;
    checked.identical = run.identical;
    // A refusal is said as the service says it, without the program's name before it.
    constexpr std::string_view programName = "vexel: ";
    checked.report = run.readable || run.report.rfind(programName, 0) != 0 ? run.report
                                                                           : run.report.substr(programName.size());
    if (run.readable) {
        checked.log = keptOf(run.log);
        checked.recorded = run.recorded;
    }
    return checked;
}

}  // namespace vexel::service
