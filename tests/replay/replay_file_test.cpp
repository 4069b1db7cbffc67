/*
 * Builds replay logs in memory, runs them through encodeReplay and decodeReplay, and looks at what
 * comes back; no file on disk is touched. Two logs serve as the base, one with as little as a
 * replay may hold and one with its fields at their limits. The round trip test compares each
 * decoded log with the one that was encoded. The refusal test spoils one thing in a fresh copy of
 * the large log and expects the decoder's exact message, so the large log has to stay valid or
 * those cases would fail for another reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "replay/replay_file.h"

namespace vexel::replay {
namespace {

constexpr std::uint64_t most64 = std::numeric_limits<std::uint64_t>::max();

// The smallest run a file holds: no step, nothing learned, the exit's digest.
ReplayLog smallest() {
    ReplayLog log;
    // One entry has to stay even here: a log without checkpoints is refused with "no exit digest".
    log.checkpoints = {{0, 0, 0, 0, 0}};
    return log;
}

// Every field at the far end of its range, and every kind of each field.
ReplayLog largest() {
    ReplayLog log;
    log.pictureDigest = most64;
    // One step short of four blocks. Only whole blocks have a time, so steps / paceSteps = 3
    // entries must follow in paceMillis; a different count is refused.
    log.steps = 3 * paceSteps + paceSteps - 1;
    log.end = RunEnd::cut;
    log.paceMillis.push_back(0);
    log.paceMillis.push_back(longestPaceMillis);
    log.paceMillis.push_back(1);
    log.seeds = {0, most64, 1};
    // The readings are written as the time since the one before, past midnight too.
    log.times = {hundredthsPerDay - 1, 0, 0, 1, hundredthsPerDay - 1, 4'321'000};
    // Two keys may share a step, at the start as well as at the last step, and either code may be
    // 0 as long as the other is not. The last key lies exactly on log.steps, which a case below
    // relies on.
    log.keys = {{0, 'a', 0}, {0, 0, 0x48}, {1, 255, 255}, {log.steps, 27, 0x01}, {log.steps, 0, 1}};
    log.waitMillis = {0, static_cast<std::uint32_t>(longestStepMillis), 1};
    std::string everyByte;
    // Sixteen rounds of the 256 byte values give 4096 bytes, the longest contents accepted; zero
    // bytes and those above 127 must survive as well.
    for (int i = 0; i < 4096; ++i) everyByte += static_cast<char>(i % 256);
    log.files = {
        {FileOperation::exists, false, false, "a", ""},
        {FileOperation::read, true, true, std::string(32, 'Z'), everyByte},
        {FileOperation::write, true, false, "azAZ09.", "\r\n"},
        {FileOperation::lock, false, true, "vexel.his", std::string(1, '\0')},
    };
    // The first two share step 0, so the order need not be strict, and the last lies on the run's
    // final step.
    log.checkpoints = {{0, 0, 0, 0, 0}, {0, 65535, 255, 255, most64}, {log.steps, 1, 1, 1, 1}};
    return log;
}

// Compares field by field, so that a failure names the field and, in a list, the entry.
void expectSame(const ReplayLog& read, const ReplayLog& written, const std::string& what) {
    EXPECT_EQ(read.pictureDigest, written.pictureDigest) << what;
    EXPECT_EQ(read.steps, written.steps) << what;
    EXPECT_EQ(read.end, written.end) << what;
    EXPECT_EQ(read.paceMillis.written(), written.paceMillis.written()) << what << ": the times of the steps";
    EXPECT_EQ(read.paceMillis.size(), written.paceMillis.size()) << what;
    EXPECT_EQ(read.seeds, written.seeds) << what;
    EXPECT_EQ(read.times, written.times) << what;
    // ASSERT and not EXPECT: on unequal sizes it leaves this function before the loop can index
    // past the shorter list. The caller still goes on with its next case.
    ASSERT_EQ(read.keys.size(), written.keys.size()) << what;
    for (std::size_t i = 0; i < read.keys.size(); ++i) {
        EXPECT_EQ(read.keys[i].step, written.keys[i].step) << what << ": key " << i;
        EXPECT_EQ(read.keys[i].character, written.keys[i].character) << what << ": key " << i;
        EXPECT_EQ(read.keys[i].scanCode, written.keys[i].scanCode) << what << ": key " << i;
    }
    EXPECT_EQ(read.waitMillis, written.waitMillis) << what;
    ASSERT_EQ(read.files.size(), written.files.size()) << what;
    for (std::size_t i = 0; i < read.files.size(); ++i) {
        EXPECT_EQ(read.files[i].operation, written.files[i].operation) << what << ": file event " << i;
        EXPECT_EQ(read.files[i].ok, written.files[i].ok) << what << ": file event " << i;
        EXPECT_EQ(read.files[i].cut, written.files[i].cut) << what << ": file event " << i;
        EXPECT_EQ(read.files[i].name, written.files[i].name) << what << ": file event " << i;
        EXPECT_EQ(read.files[i].contents, written.files[i].contents) << what << ": file event " << i;
    }
    ASSERT_EQ(read.checkpoints.size(), written.checkpoints.size()) << what;
    for (std::size_t i = 0; i < read.checkpoints.size(); ++i) {
        EXPECT_EQ(read.checkpoints[i].step, written.checkpoints[i].step) << what << ": game end " << i;
        EXPECT_EQ(read.checkpoints[i].score, written.checkpoints[i].score) << what << ": game end " << i;
        EXPECT_EQ(read.checkpoints[i].lines, written.checkpoints[i].lines) << what << ": game end " << i;
        EXPECT_EQ(read.checkpoints[i].level, written.checkpoints[i].level) << what << ": game end " << i;
        EXPECT_EQ(read.checkpoints[i].digest, written.checkpoints[i].digest) << what << ": game end " << i;
    }
}

TEST(ReplayFile, EveryFieldAtTheEndsOfItsRangeIsReadBackAsWritten) {
    const struct {
        const char* what;
        ReplayLog log;
    } cases[] = {
        {"the smallest run", smallest()},
        {"every field at its largest", largest()},
        {"a run that ended by itself", [] {
             ReplayLog log = largest();
             log.end = RunEnd::byItself;
             return log;
         }()},
        {"a window closed", [] {
             ReplayLog log = largest();
             log.end = RunEnd::closed;
             return log;
         }()},
        {"one step short of a block of steps", [] {
             // An unfinished block has no time of its own, so paceMillis stays empty.
             ReplayLog log = smallest();
             log.steps = paceSteps - 1;
             return log;
         }()},
        {"a whole block of steps", [] {
             ReplayLog log = smallest();
             log.steps = paceSteps;
             // With the block complete, exactly one time is due; without this entry the file would
             // be refused.
             log.paceMillis.push_back(longestPaceMillis);
             return log;
         }()},
    };
    for (const auto& c : cases) {
        const ReplayReading reading = decodeReplay(encodeReplay(c.log));
        ASSERT_TRUE(reading.ok) << c.what << ": " << reading.error;
        expectSame(reading.log, c.log, c.what);
    }
}

// One past the end of each range refuses the whole file, and says which field it was.
TEST(ReplayFile, EachFieldOnePastItsRangeRefusesTheFile) {
    // Some limits are guarded twice, and the message tells which guard spoke. A key's step is
    // stored as the distance from the key before: log.steps + 1 after a key at log.steps is a
    // distance of 1, in range, and only the sum is too large. As the sole key its distance is
    // log.steps + 1, and the number itself is refused.
    const struct {
        const char* what;
        std::function<void(ReplayLog&)> change;
        const char* error;
    } cases[] = {
        {"steps", [](ReplayLog& log) { log.steps = (std::uint64_t{1} << 48) + 1; }, "a number out of range: steps"},
        {"the end", [](ReplayLog& log) { log.end = static_cast<RunEnd>(3); }, "an unknown end of the run"},
        {"a block of steps more", [](ReplayLog& log) { log.paceMillis.push_back(0); },
         "more steps than the recording's times cover"},
        {"a block of steps less", [](ReplayLog& log) { log.steps += paceSteps; },
         "more steps than the recording's times cover"},
        {"the time of a block of steps", [](ReplayLog& log) {
             // Three entries again, to match the three whole blocks of largest(); with another
             // count the file would be refused for its steps and not for the time. Only the first
             // is out of range.
             PackedNumbers pace;
             pace.push_back(longestPaceMillis + 1);
             pace.push_back(0);
             pace.push_back(0);
             log.paceMillis = pace;
         }, "a number out of range: time of the steps"},
        {"a key after the last step", [](ReplayLog& log) { log.keys.push_back({log.steps + 1, 'a', 0}); },
         "a key after the last step"},
        {"a key's steps since the one before", [](ReplayLog& log) { log.keys = {{log.steps + 1, 'a', 0}}; },
         "a number out of range: key step"},
        {"a key of neither code", [](ReplayLog& log) { log.keys.push_back({log.steps, 0, 0}); }, "an empty key"},
        {"a wait", [](ReplayLog& log) { log.waitMillis.push_back(static_cast<std::uint32_t>(longestStepMillis + 1)); },
         "a number out of range: wait"},
        {"a file operation below", [](ReplayLog& log) { log.files[0].operation = static_cast<FileOperation>(0); },
         "an unknown file operation"},
        {"a file operation above", [](ReplayLog& log) { log.files[0].operation = static_cast<FileOperation>(5); },
         "an unknown file operation"},
        {"an empty file name", [](ReplayLog& log) { log.files[0].name = ""; }, "a file name the game never uses"},
        {"a file name too long", [](ReplayLog& log) { log.files[0].name = std::string(33, 'a'); },
         "a number out of range: file name"},
        {"a file name with a dash", [](ReplayLog& log) { log.files[0].name = "a-b"; }, "a file name the game never uses"},
        {"file contents too long", [](ReplayLog& log) { log.files[0].contents = std::string(4097, 'x'); },
         "a number out of range: file contents"},
        {"a game end after the last step", [](ReplayLog& log) { log.checkpoints.back().step = log.steps + 1; },
         "a number out of range: game end step"},
        {"game ends out of order", [](ReplayLog& log) { log.checkpoints.front().step = 1; },
         "game ends out of order"},
        {"no exit", [](ReplayLog& log) { log.checkpoints.clear(); }, "no exit digest"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that one change cannot carry over into the next.
        ReplayLog log = largest();
        c.change(log);
        // The encoder has to write the spoiled value as it stands, since the refusal is expected
        // from the decoder.
        const ReplayReading reading = decodeReplay(encodeReplay(log));
        EXPECT_FALSE(reading.ok) << c.what;
        // The whole text is compared, so rewording a message in the decoder means changing it here
        // too.
        EXPECT_EQ(reading.error, c.error) << c.what;
    }
}

}  // namespace
}  // namespace vexel::replay
