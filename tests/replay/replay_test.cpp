#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/run_modes.h"
#include "app/the_game.h"
#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "files/access/disk_files.h"
#include "files/access/utf8_path.h"
#include "files/high_scores.h"
#include "platform/graphics/graph.h"
#include "platform/headless/headless_backend.h"
#include "replay/recording_backend.h"
#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "tests/files/picture_fixture.h"

namespace vexel::testing {
namespace {

using namespace replay;

// A whole run recorded on the headless machine: two games from the splash to the banner,
// with moves and names for the table.
class ReplayTest : public WholeRunTest {
protected:
    // Records the run and gives the replay file's bytes.
    std::string recordRun() {
        typeTwoGames();
        EXPECT_EQ(app::recordOn(machine, "recorded.rpl"), 0);
        const std::string bytes = readFile("recorded.rpl");
        std::filesystem::remove("recorded.rpl");
        return bytes;
    }

    // The recording as the check needs it: with the digest of this folder's picture file.
    std::string recordedWithPicture() {
        std::string bytes = recordRun();
        ReplayReading reading = decodeReplay(bytes);
        reading.log.pictureDigest = digestOf(readFile("vexel.pic"));
        return encodeReplay(reading.log);
    }

    // The recording a run killed at `killedAt` (ms) left, checked.
    void checkKilledRun(std::uint64_t killedAt, const char* when) {
        ReplayReading reading = decodeReplay(readFile("recorded.rpl"));
        ASSERT_TRUE(reading.ok) << when << ": " << reading.error;
        EXPECT_EQ(reading.log.end, RunEnd::cut) << when;
        reading.log.pictureDigest = digestOf(readFile("vexel.pic"));
        std::string said;
        EXPECT_EQ(check(encodeReplay(reading.log), said), 0) << when << ": " << said;
        EXPECT_NE(said.find(" " + std::to_string(reading.log.steps) + " passes\n"), std::string::npos)
            << when << ": " << said;
        // The time of the last keep, at most two seconds before the kill, in whole seconds.
        const std::string cutAbout = "the recording ends there, cut about ";
        const std::size_t at = said.find(cutAbout);
        ASSERT_NE(at, std::string::npos) << when << ": " << said;
        const std::uint64_t saidMillis = std::stoull(said.substr(at + cutAbout.size())) * 1000;
        EXPECT_LE(saidMillis, killedAt) << when << ": " << said;
        EXPECT_GE(saidMillis + RecordingBackend::keepEveryMicros / 1000 + 1'000, killedAt)
            << when << ": " << said << "killed at " << killedAt << " ms";
        // What the cut recording holds is checked too: a changed key still diverges.
        ReplayLog changed = reading.log;
        changed.keys[3].character ^= 1;
        EXPECT_EQ(check(encodeReplay(changed), said), 1) << when << ": " << said;
    }

    // The check of `bytes`: its verdict (standard output) in `said`, a refusal (standard
    // error) in `refusal`.
    int check(const std::string& bytes, std::string& said) {
        writeFile("run.rpl", bytes);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = app::check("run.rpl");
        refusal = ::testing::internal::GetCapturedStderr();
        said = ::testing::internal::GetCapturedStdout();
        return code;
    }
    std::string refusal;
};

// A window closed while the game waits for a key (a menu, a dialog, the table) leaves a
// replay that checks identical: the wait until the close is kept with it.
TEST_F(ReplayTest, AWindowClosedWhileTheGameWaitsForAKeyChecksIdentical) {
    int waits = 0;
    machine.onWaitForKey([&] {
        if (++waits == 1) throw platform::ProgramClosed{};  // the first game's message box
    });
    const std::string bytes = recordedWithPicture();
    machine.onWaitForKey(nullptr);
    ASSERT_EQ(decodeReplay(bytes).log.end, RunEnd::closed);
    std::string said;
    EXPECT_EQ(check(bytes, said), 0) << said;
}

// A window closed in the very call that let a key in (the key and the close came in one
// look at the window's events) leaves a replay that checks identical, in play and in a
// wait for a key: the run's time of the close, the time of one of its keys.
class ReplayClosedAsAKeyCameIn : public ReplayTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(ReplayClosedAsAKeyCameIn, ChecksIdentical) {
    machine.onSleep([&] {
        if (machine.millis() >= GetParam()) throw platform::ProgramClosed{};
    });
    const std::string bytes = recordedWithPicture();
    machine.onSleep(nullptr);
    const ReplayLog log = decodeReplay(bytes).log;
    ASSERT_EQ(log.end, RunEnd::closed);
    ASSERT_EQ(log.keys.back().step, log.steps) << "a key came in at the close";
    std::string said;
    EXPECT_EQ(check(bytes, said), 0) << said;
}

INSTANTIATE_TEST_SUITE_P(InPlayAndInAWaitForAKey, ReplayClosedAsAKeyCameIn,
                         ::testing::Values(12'000u + 1'700u * 3, 5'000'000u));

// The recording is kept as the run goes: a run killed in play, or just after a long wait
// for a key (the last steps the recording timed lie before it), leaves a replay of all
// but its last seconds, which checks identical up to where it was cut and says how far
// into the run that was: when it was last kept.
TEST_F(ReplayTest, ARunKilledMidwayLeavesARecordingThatChecksUpToItsCut) {
#ifdef _WIN32
    GTEST_SKIP() << "the run is a forked copy killed by a signal: POSIX only";
#else
    const struct {
        const char* when;
        std::uint64_t afterMillis;  // killed at a sleep this many after this time of the run
        int sleeps;
    } cases[] = {
        {"in play", 60'000, 200},
        {"just after the first game's long wait for a key", 5'000'000, 5},
    };
    // The run's time at the kill, from the killed run to the test.
    auto* killedAt = static_cast<std::uint64_t*>(
        ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(killedAt, MAP_FAILED);
    for (const auto& c : cases) {
        const pid_t run = ::fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            int passes = 0;
            machine.onSleep([&] {
                if (machine.millis() < c.afterMillis || ++passes < c.sleeps) return;
                *killedAt = machine.millis();
                ::kill(::getpid(), SIGKILL);
            });
            typeTwoGames();
            app::recordOn(machine, "recorded.rpl");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(run, &status, 0), run);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.when << ": the run was killed";
        checkKilledRun(*killedAt, c.when);
    }
    ::munmap(killedAt, sizeof(std::uint64_t));
#endif
}

// A run whose files are missing shows the start-up's report, and is recorded as any run;
// but it has failed: exit code 1, and one line that names the files and the folder.
TEST_F(ReplayTest, ARunWithoutItsFilesEndsWithExitCodeOneAndSaysWhy) {
    const struct {
        std::vector<const char*> removed;
        const char* says;
    } cases[] = {
        {{"vexel.his"}, "vexel: cannot start: vexel.his missing in "},
        {{"EGAVGA.BGI", "vexel.his"}, "vexel: cannot start: EGAVGA.BGI, vexel.his missing in "},
    };
    const std::string folder = utf8Of(std::filesystem::current_path());
    for (const auto& c : cases) {
        for (const char* name : c.removed) std::filesystem::remove(name);
        machine.type(
            "\r"
            "k");  // the report's Enter, the exit banner
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app::recordOn(machine, "recorded.rpl"), 1) << c.says;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.says + folder + "\n");
        EXPECT_TRUE(decodeReplay(readFile("recorded.rpl")).ok) << "the run was recorded all the same";
        writeFile("EGAVGA.BGI", "");
        writeFile("vexel.his", formatHighScores({}));
    }
}

// The run so far can be taken while the game goes on, as the page's download does: while
// the game waits for a key (the wait counts as long as it has lasted) and during a
// sleep, each a replay that checks identical up to its cut; between the machine's calls
// there is none to take.
TEST_F(ReplayTest, TheRunSoFarTakenWhileTheMachineWaitsChecksIdenticalUpToItsCut) {
    std::vector<std::string> taken;
    int waits = 0, sleeps = 0;
    RunSoFar soFar;
    EXPECT_EQ(soFar.bytes(), "") << "no run goes on yet";
    machine.onWaitForKey([&] {
        if (++waits == 2) taken.push_back(soFar.bytes());
    });
    machine.onSleep([&] {
        if (++sleeps == 150'000) taken.push_back(soFar.bytes());  // in the second game
    });
    typeTwoGames();
    DiskFiles disk;
    const RecordedRun run = replay::recordRun(machine, disk, app::theGame(), {}, &soFar);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(soFar.bytes(), "") << "no run goes on";
    ASSERT_EQ(taken.size(), 2u) << waits << " waits, " << sleeps << " sleeps";
    taken.push_back(run.replay);
    for (const std::string& bytes : taken) {
        ReplayReading reading = decodeReplay(bytes);
        ASSERT_TRUE(reading.ok) << reading.error;
        reading.log.pictureDigest = digestOf(readFile("vexel.pic"));
        std::string said;
        EXPECT_EQ(check(encodeReplay(reading.log), said), 0) << said;
        EXPECT_EQ(said.find("the recording ends there") != std::string::npos, &bytes != &taken.back()) << said;
    }
}

TEST_F(ReplayTest, ARecordedRunChecksIdenticalAndWritesNothing) {
    const std::string bytes = recordedWithPicture();
    const std::string table = readFile("vexel.his");
    ASSERT_NE(table, formatHighScores({})) << "the recorded run wrote its names";
    const ReplayReading reading = decodeReplay(bytes);
    ASSERT_TRUE(reading.ok) << reading.error;
    // What the run wrote is in the recording, byte for byte.
    std::vector<std::string> written;
    for (const auto& event : reading.log.files)
        if (event.operation == FileOperation::write) written.push_back(event.name + "=" + event.contents);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.back(), "vexel.his=" + table);

    std::filesystem::remove("vexel.his");
    std::string said;
    EXPECT_EQ(check(bytes, said), 0) << said;
    EXPECT_NE(said.find("game 1: score "), std::string::npos) << said;
    EXPECT_NE(said.find("game 2: score "), std::string::npos) << said;
    EXPECT_NE(said.find("identical: 2 games"), std::string::npos) << said;
    // The check read the files from the recording and wrote none.
    EXPECT_FALSE(std::filesystem::exists("vexel.his"));
    EXPECT_LT(bytes.size(), 64u * 1024);
}
// A damaged or foreign replay is refused whole with one line and exit code 2; one that is
// sound but plays out otherwise says where it diverged, with exit code 1.
TEST_F(ReplayTest, DamagedReplaysAreRefusedWithTheirReason) {
    const std::string good = recordedWithPicture();
    const ReplayReading reading = decodeReplay(good);
    ASSERT_TRUE(reading.ok);
    auto reencoded = [&](auto change) {
        ReplayLog log = reading.log;
        change(log);
        return encodeReplay(log);
    };
    std::string digitChanged = good;
    digitChanged[good.size() / 2] ^= 0x10;
    std::string otherVersion = good;
    otherVersion[8] = 3;
    struct Case {
        const char* what;
        std::string bytes;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", 2, "cannot read run.rpl"},
        {"no replay", "hello, world", 2, "not a replay of this game"},
        {"cut after the header", good.substr(0, 12), 2, "the file ends too early"},
        {"cut in the middle", good.substr(0, good.size() / 2), 2, "damaged"},
        {"cut by one byte", good.substr(0, good.size() - 1), 2, "damaged"},
        {"a digit changed", digitChanged, 2, "damaged"},
        {"another version", otherVersion, 2, "another version (3; this game reads versions 1 and 2)"},
        {"another picture file", reencoded([](auto& log) { log.pictureDigest ^= 1; }), 2, "another picture file"},
        {"a file name the game never uses", reencoded([](auto& log) { log.files[0].name = "../x"; }), 2,
         "a file name the game never uses"},
        {"no exit digest", reencoded([](auto& log) { log.checkpoints.clear(); }), 2, "no exit digest"},
        {"steps its times do not cover", reencoded([](auto& log) { log.steps = std::uint64_t{1} << 48; }), 2,
         "more steps than the recording's times cover"},
        {"a key changed", reencoded([](auto& log) { log.keys[3].character ^= 1; }), 1, "diverged at pass "},
        {"a screen digest changed", reencoded([](auto& log) { log.checkpoints[0].digest ^= 1; }), 1, "diverged at pass "},
        {"a game end more", reencoded([](auto& log) { log.checkpoints.insert(log.checkpoints.begin(), log.checkpoints[0]); }),
         1, "diverged at pass "},
        {"keys the key buffer cannot take at the last key's step", reencoded([](auto& log) {
             const ReplayKey last = log.keys.back();
             log.keys.insert(log.keys.end(), 100, last);
         }),
         1, "a recorded key found no place"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_EQ(check(c.bytes, said), c.code) << c.what << ": " << said << refusal;
        if (c.code == 2) {
            EXPECT_EQ(said, "") << c.what << ": a refusal is no verdict";
            EXPECT_EQ(refusal.rfind("vexel: cannot replay: ", 0), 0u) << c.what << ": " << refusal;
            EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << c.what << ": one line when refused";
        }
        const std::string& told = c.code == 2 ? refusal : said;
        EXPECT_NE(told.find(c.says), std::string::npos) << c.what << ": " << told;
    }
}

// In the window the player's keys stay out of a replay, which comes out as recorded; but
// Escape twice ends it.
TEST_F(ReplayTest, ThePlayersKeysDoNotReachAReplayButEscapeTwiceEndsIt) {
    writeFile("run.rpl", recordedWithPicture());
    {
        platform::HeadlessBackend window;
        window.type(
            "\r"
            "KKKK"
            "x",
            1'000);  // would end the splash early, were they let in
        EXPECT_EQ(app::replayOn(window, "run.rpl", 1), 0) << "the replay came out as recorded";
        EXPECT_GT(window.millis(), 10'000u) << "it ran to its end";
    }
    platform::HeadlessBackend window;
    window.type(
        "\x1B"
        "\x1B",
        2'500);
    EXPECT_EQ(app::replayOn(window, "run.rpl", 1), 0);
    EXPECT_GE(window.millis(), 2'500u);
    EXPECT_LT(window.millis(), 4'000u) << "it ended at the player's Escapes, in the count-down";
}

TEST_F(ReplayTest, ARecordingIsRefusedBeforeTheRunWhereItCannotBeWritten) {
    writeFile("a-file", "");
    writeFile("notes.txt", "the player's own notes");
    writeFile("old.rpl", recordedWithPicture());
    // Names are UTF-8 everywhere, whatever the system's own code page.
    std::filesystem::create_directory(pathOf("L\u00e4ufe"));
#ifndef _WIN32  // Windows has no pipe that stands in a folder
    ASSERT_EQ(mkfifo("pipe.rpl", 0644), 0);
#endif
    const struct {
        std::string name;
        const char* says;  // "" when the recording may go there
    } cases[] = {
        {"run.rpl", ""},
        {"./run.rpl", ""},
        {"old.rpl", ""},
        {"L\u00e4ufe/run.rpl", ""},
        {"no-such-folder/run.rpl", "no folder"},
        {"a-file/run.rpl", "no folder"},
        {"vexel.his", "one of the game's own files"},
        {"./vexel.pic", "one of the game's own files"},
        {"vexel3.sav", "one of the game's own files"},
        {"EGAVGA.BGI", "one of the game's own files"},
#ifndef _WIN32
        {"pipe.rpl", "no regular file"},
#endif
        {"notes.txt", "exists and is no replay"},
        {std::string(250, 'r'), "cannot take that name"},
    };
    for (const auto& c : cases) {
        const std::string why = cannotRecordTo(c.name);
        if (*c.says == '\0') {
            EXPECT_EQ(why, "") << c.name;
        } else {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        }
    }
    EXPECT_EQ(readFile("notes.txt"), "the player's own notes");
}

// The picture file is read as the game reads its files: one that is missing, a pipe or
// a folder in its place is said to be missing, at once.
TEST_F(ReplayTest, ACheckSaysWhenThePictureFileIsMissing) {
    writeFile("run.rpl", recordedWithPicture());
    const std::string picture = readFile("vexel.pic");
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"no picture file", [] {}},
#ifndef _WIN32
        {"a pipe", [] { ASSERT_EQ(mkfifo("vexel.pic", 0644), 0); }},
#endif
        {"a folder", [] { std::filesystem::create_directory("vexel.pic"); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all("vexel.pic");
        c.make();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app::check("run.rpl"), 2) << c.what;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "vexel: cannot replay: the picture file vexel.pic is missing here\n") << c.what;
    }
    std::filesystem::remove_all("vexel.pic");
    writeFile("vexel.pic", picture);
}

// Runs recorded with the real program in its window, before the program's rooms were
// last laid out anew: a game to its end with a name for the table, a save and a load,
// and the pause screen's three code words; and a game to its end recorded by vexel.exe
// on Windows (under Wine). The first three also as the release before recorded them, in
// the replay file's first version. Each must still check identical with the shipped
// picture file, on every system the tests run on, and play back to its end.
class RecordedReplays : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::filesystem::path(VEXEL_TEST_OUTPUT_DIR) / ".." / "run" / "vexel.pic", "vexel.pic");
    }
    static std::string recorded(const char* file) {
        return (std::filesystem::path(VEXEL_SOURCE_DIR) / "tests" / "replays" / file).string();
    }
    TemporaryDirectory directory;
};

TEST_F(RecordedReplays, KeepCheckingIdenticalAndPlayingBack) {
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"game_to_end.rpl", "identical: 1 game,"},           {"save_and_load.rpl", "identical: 0 games,"},
        {"pause_codes.rpl", "identical: 0 games,"},          {"windows_game.rpl", "identical: 1 game,"},
        {"version1/game_to_end.rpl", "identical: 1 game,"},  {"version1/save_and_load.rpl", "identical: 0 games,"},
        {"version1/pause_codes.rpl", "identical: 0 games,"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        const int code = app::check(recorded(c.file));
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0) << c.file << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.file << ": " << said;
        platform::HeadlessBackend window;
        EXPECT_EQ(app::replayOn(window, recorded(c.file), 4), 0) << c.file << ": played back in a window";
    }
}

// A file of the first version has no times of its steps; its steps are bounded by its
// size all the same, at most 1 024 a byte.
TEST_F(RecordedReplays, AFirstVersionFileClaimingMoreStepsThanItsSizeIsRefused) {
    const std::string old = readFile(recorded("version1/game_to_end.rpl"));
    ASSERT_EQ(old[8], 1);
    const ReplayReading reading = decodeReplay(old);
    ASSERT_TRUE(reading.ok) << reading.error;
    const std::size_t stepsAt = 8 + 1 + 8;
    std::size_t stepsLength = 1;
    while (static_cast<std::uint8_t>(old[stepsAt + stepsLength - 1]) & 0x80) ++stepsLength;
    for (const std::uint64_t steps : {reading.log.steps, std::uint64_t{1024} * (old.size() + 8)}) {
        std::string changed = old.substr(0, stepsAt);
        for (std::uint64_t value = steps;; value >>= 7) {
            changed += static_cast<char>(value >= 0x80 ? (value & 0x7F) | 0x80 : value);
            if (value < 0x80) break;
        }
        changed += old.substr(stepsAt + stepsLength, old.size() - 8 - stepsAt - stepsLength);
        const std::uint64_t sum = digestOf(changed);
        for (int i = 0; i < 8; ++i) changed += static_cast<char>(sum >> (8 * i));
        const ReplayReading again = decodeReplay(changed);
        if (steps == reading.log.steps) {
            EXPECT_TRUE(again.ok) << "written again as it was: " << again.error;
        } else {
            EXPECT_EQ(again.error, "more steps than a file of this size may claim");
        }
    }
}

}  // namespace
}  // namespace vexel::testing
