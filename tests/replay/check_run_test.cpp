// Checking a run is one call that leaves nothing behind: the recorded runs checked a
// hundred times in a row in one process come out the same every time, as --check says
// them, and the process does not grow.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_modes.h"
#include "app/the_game.h"
#include "replay/check_run.h"
#include "replay/replay_file.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using namespace replay;

// The process's resident size, in kB; 0 where /proc is not there.
std::size_t residentKilobytes() {
#ifdef _WIN32
    return 0;
#else
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024;
#endif
}

class CheckRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::filesystem::path(VEXEL_TEST_OUTPUT_DIR) / ".." / "run" / "vexel.pic", "vexel.pic");
        picture = digestOf(readFile("vexel.pic"));
    }
    static std::string recorded(const char* file) {
        return (std::filesystem::path(VEXEL_SOURCE_DIR) / "tests" / "replays" / file).string();
    }
    // What --check prints of `file` on standard output.
    static std::string checkSays(const std::string& file) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(app::check(file), 0) << file;
        return ::testing::internal::GetCapturedStdout();
    }
    RunCheck checked(const std::string& bytes) const { return checkRun(bytes, picture, &mainProgram, &app::gameFigures); }
    TemporaryDirectory directory;
    std::uint64_t picture = 0;
};

TEST_F(CheckRun, TheRecordedRunsCheckedAHundredTimesInARowComeOutTheSameWithoutGrowth) {
    const char* files[] = {"game_to_end.rpl",          "save_and_load.rpl",          "pause_codes.rpl",
                           "version1/game_to_end.rpl", "version1/save_and_load.rpl", "version1/pause_codes.rpl"};
    std::vector<std::string> bytes, said;
    for (const char* file : files) {
        bytes.push_back(readFile(recorded(file)));
        said.push_back(checkSays(recorded(file)));
        ASSERT_NE(said.back().find("identical: "), std::string::npos) << file << ": " << said.back();
    }
    // Once round first: what is made once and kept (the allocator's own pools) is made.
    for (const std::string& run : bytes) checked(run);
    const std::size_t before = residentKilobytes();
    for (int round = 0; round < 100; ++round) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const RunCheck check = checked(bytes[i]);
            ASSERT_TRUE(check.readable && check.identical) << files[i] << " in round " << round << ": " << check.report;
            ASSERT_EQ(check.report, said[i]) << files[i] << " in round " << round;
        }
    }
    // Where there is no /proc (Windows), the sameness alone is checked; so it is under the
    // address checker, whose quarantine keeps freed blocks resident (its leak check stands
    // in for this one there).
    const std::size_t after = residentKilobytes();
#ifdef __SANITIZE_ADDRESS__
    const bool measured = false;
#else
    const bool measured = before != 0;
#endif
    if (measured) {
        EXPECT_LE(after, before + 2048) << "kB resident before " << before << ", after " << after;
    }
}

// What the check keeps of a run it played back, and what it says of bytes that are no
// replay it can play, or a run that comes out otherwise.
TEST_F(CheckRun, SaysWhatItPlayedBackOrWhyItCannot) {
    const std::string good = readFile(recorded("game_to_end.rpl"));
    const RunCheck check = checked(good);
    ASSERT_TRUE(check.identical) << check.report;
    EXPECT_EQ(check.log.steps, 30280u);
    EXPECT_EQ(check.recorded.steps, check.log.steps);
    EXPECT_EQ(check.log.checkpoints.size(), 2u) << "the game's end and the exit";
    EXPECT_FALSE(check.log.seeds.empty());
    EXPECT_EQ(check.outcome.gameEndsPassed, 2u);

    const RunCheck foreign = checked("hello, world");
    EXPECT_FALSE(foreign.readable);
    EXPECT_FALSE(foreign.identical);
    EXPECT_EQ(foreign.report, "vexel: cannot replay: the replay: not a replay of this game\n");
    EXPECT_EQ(foreign.log.steps, 0u);
    const RunCheck otherPicture = checkRun(good, picture ^ 1, &mainProgram, &app::gameFigures);
    EXPECT_FALSE(otherPicture.readable);
    EXPECT_NE(otherPicture.report.find("another picture file"), std::string::npos) << otherPicture.report;

    ReplayLog changed = decodeReplay(good).log;
    changed.checkpoints[0].digest ^= 1;  // the screen at the game's end
    const RunCheck diverged = checked(encodeReplay(changed));
    EXPECT_TRUE(diverged.readable);
    EXPECT_FALSE(diverged.identical);
    EXPECT_NE(diverged.report.find("diverged at pass "), std::string::npos) << diverged.report;
    // A run that ends otherwise than recorded, at its end or midway in a game (its keys
    // cut: the game waits on, past the recorded end), leaves nothing that changes the next.
    EXPECT_EQ(checked(good).report, check.report);
    for (const std::size_t keys : {std::size_t{1}, std::size_t{10}}) {
        ReplayLog cut = decodeReplay(good).log;
        cut.keys.resize(keys);
        const RunCheck cutCheck = checked(encodeReplay(cut));
        EXPECT_NE(cutCheck.report.find("diverged at pass "), std::string::npos) << cutCheck.report;
        EXPECT_EQ(checked(good).report, check.report) << "after " << cutCheck.report;
    }
}

// The progress is handed the steps played back, rising to the run's last.
TEST_F(CheckRun, HandsTheStepsPlayedBackToItsProgress) {
    std::vector<std::uint64_t> seen;
    const std::string good = readFile(recorded("pause_codes.rpl"));
    const RunCheck check = checkRun(good, picture, &mainProgram, &app::gameFigures, [&](std::uint64_t done) {
        if (seen.empty() || seen.back() != done) seen.push_back(done);
    });
    ASSERT_TRUE(check.identical) << check.report;
    ASSERT_GT(seen.size(), 100u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), check.log.steps);
    EXPECT_GE(seen.back() + 10, check.log.steps);
}

}  // namespace
}  // namespace vexel::testing
