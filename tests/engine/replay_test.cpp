#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/replay_run.h"
#include "files/high_scores.h"
#include "files/replay_file.h"
#include "platform/graph.h"
#include "platform/replay_backend.h"
#include "platform/replay_journal.h"
#include "tests/files/picture_fixture.h"

namespace vexel::testing {
namespace {

using platform::replayJournal;

// A whole run recorded on the headless machine: two games from the splash to the banner,
// with moves and names for the table.
class ReplayTest : public WholeRunTest {
protected:
    void TearDown() override { replayJournal.stop(); }

    // Records the run and gives the replay file's bytes.
    std::string recordRun() {
        typeTwoGames();
        replayJournal.record(0);
        {
            platform::ReplayBackend recording(machine);
            platform::BackendScope scope(recording);
            mainProgram();
        }
        replayJournal.checkpoint(score, lines, level);
        replayJournal.log().steps = replayJournal.step();
        replayJournal.stop();
        return encodeReplay(replayJournal.log());
    }

    // The recording as the check needs it: with the digest of this folder's picture file.
    std::string recordedWithPicture() {
        std::string bytes = recordRun();
        ReplayReading reading = decodeReplay(bytes);
        reading.log.pictureDigest = platform::digestOf(readFile("vexel.pic"));
        return encodeReplay(reading.log);
    }

    int check(const std::string& bytes, std::string& said) {
        writeFile("run.rpl", bytes);
        ::testing::internal::CaptureStdout();
        const int code = checkReplay("run.rpl");
        said = ::testing::internal::GetCapturedStdout();
        return code;
    }
};

TEST_F(ReplayTest, ARecordedRunChecksIdenticalAndWritesNothing) {
    const std::string bytes = recordedWithPicture();
    const std::string table = readFile("vexel.his");
    ASSERT_NE(table, formatHighScores({})) << "the recorded run wrote its names";
    const ReplayReading reading = decodeReplay(bytes);
    ASSERT_TRUE(reading.ok) << reading.error;
    // What the run wrote is in the recording, byte for byte.
    std::vector<std::string> written;
    for (const auto& event : reading.log.files)
        if (event.operation == platform::FileOperation::write) written.push_back(event.name + "=" + event.contents);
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
        platform::ReplayLog log = reading.log;
        change(log);
        return encodeReplay(log);
    };
    std::string digitChanged = good;
    digitChanged[good.size() / 2] ^= 0x10;
    std::string otherVersion = good;
    otherVersion[8] = 2;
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
        {"another version", otherVersion, 2, "another version (2; this game reads version 1)"},
        {"another picture file", reencoded([](auto& log) { log.pictureDigest ^= 1; }), 2, "another picture file"},
        {"a file name the game never uses", reencoded([](auto& log) { log.files[0].name = "../x"; }), 2,
         "a file name the game never uses"},
        {"no exit digest", reencoded([](auto& log) { log.checkpoints.clear(); }), 2, "no exit digest"},
        {"a key changed", reencoded([](auto& log) { log.keys[3].character ^= 1; }), 1, "diverged at pass "},
        {"a screen digest changed", reencoded([](auto& log) { log.checkpoints[0].digest ^= 1; }), 1,
         "diverged at pass "},
        {"a game end more", reencoded([](auto& log) { log.checkpoints.insert(log.checkpoints.begin(), log.checkpoints[0]); }),
         1, "diverged at pass "},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_EQ(check(c.bytes, said), c.code) << c.what << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.code == 2 ? 1 : std::count(said.begin(), said.end(), '\n'))
            << c.what << ": one line when refused";
    }
}

}  // namespace
}  // namespace vexel::testing
