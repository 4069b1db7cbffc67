#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/crt/deadline_clock.h"
#include "platform/crt/key_buffer.h"
#include "platform/headless/headless_backend.h"
#include "replay/replay_server.h"
#include "replay/replaying_backend.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using namespace replay;

// A recording of `steps` passes with nothing in them but what a case adds.
ReplayLog passesOnly(std::uint64_t steps) {
    ReplayLog log;
    log.steps = steps;
    return log;
}

struct PlayerKey {
    std::uint8_t character, scanCode;
    std::uint64_t atMillis;
};

struct EscapeCase {
    const char* what;
    std::vector<PlayerKey> keys;
    std::optional<std::uint64_t> endsAtPass;  // none: the replay runs to its end
};

// The player's keys never reach a replay; Escape twice in a row ends it, in one pass or
// in two, and any other key between two Escapes starts the count again.
TEST(ReplayingBackend, OneEscapeLeavesTheReplayRunningTwoInARowEndIt) {
    const EscapeCase cases[] = {
        {"one Escape", {{27, 0x01, 5}}, std::nullopt},
        {"two Escapes in one pass", {{27, 0x01, 5}, {27, 0x01, 5}}, 5},
        {"two Escapes passes apart", {{27, 0x01, 5}, {27, 0x01, 9}}, 9},
        {"a letter between them", {{27, 0x01, 5}, {'x', 0, 7}, {27, 0x01, 9}}, std::nullopt},
        {"an arrow key between them", {{27, 0x01, 5}, {0, scan::up, 7}, {27, 0x01, 9}}, std::nullopt},
        {"Enter, then Escape", {{13, 0x1C, 5}, {27, 0x01, 9}}, std::nullopt},
    };
    constexpr std::uint64_t passes = 40;
    for (const EscapeCase& c : cases) {
        platform::HeadlessBackend machine;
        for (const PlayerKey& key : c.keys) {
            if (key.character != 0) machine.type(std::string(1, static_cast<char>(key.character)), key.atMillis);
            else machine.typeExtended(key.scanCode, key.atMillis);
        }
        ReplayServer recording(passesOnly(passes));
        ReplayingBackend replaying(machine, recording, 1);
        std::optional<std::uint64_t> endedAt;
        for (std::uint64_t pass = 1; pass <= passes && !endedAt; ++pass) {
            try {
                replaying.sleepUntil(pass * 1000);
            } catch (const platform::ProgramClosed&) {
                endedAt = pass;
            }
            EXPECT_FALSE(platform::keyBuffer.waiting()) << c.what << ": the player's key reached the game";
        }
        EXPECT_EQ(endedAt, c.endsAtPass) << c.what;
        EXPECT_EQ(replaying.endedByPlayer(), c.endsAtPass.has_value()) << c.what;
    }
}

// A replay at speed n waits for each recorded key a nth of the recorded wait on the
// machine's clock, and the key is there when the wait ends.
TEST(ReplayingBackend, AFastReplayWaitsForARecordedKeyTheRecordedTimeShortenedByItsSpeed) {
    const struct {
        unsigned speed;
        std::uint32_t recordedMillis;
        std::uint64_t machineMillis;
    } cases[] = {
        {1, 6'000, 6'000}, {2, 6'000, 3'000}, {4, 6'000, 1'500}, {16, 6'000, 375}, {3, 1'000, 333}, {16, 0, 0},
    };
    for (const auto& c : cases) {
        platform::HeadlessBackend machine;
        ReplayLog log = passesOnly(1);
        log.waitMillis = {c.recordedMillis};
        log.keys = {{1, 'a', 0}};
        ReplayServer recording(std::move(log));
        ReplayingBackend replaying(machine, recording, c.speed);
        replaying.waitForKey();
        EXPECT_EQ(machine.millis(), c.machineMillis) << "speed " << c.speed << ", " << c.recordedMillis << " ms recorded";
        EXPECT_EQ(platform::keyBuffer.read(), 'a') << "speed " << c.speed;
    }
}

// A machine of virtual time whose passes run in half-second bursts, as a window's do.
class BurstingMachine final : public platform::Backend {
public:
    std::uint64_t nowMicros() override { return now; }
    void sleepUntil(std::uint64_t) override {}
    void pollEvents() override {}
    void waitForKey() override {}
    void startTone(unsigned) override {}
    void stopTone() override {}
    platform::TimeOfDay timeOfDay() override { return {}; }
    std::uint64_t randomSeed() override { return 1; }
    std::uint64_t burstMicros() const override { return 500'000; }

    std::uint64_t now = 0;
};

// The deadline clock takes its pace from the backend installed: a replay at speed 4 on a
// machine that runs bursts lags four times a burst in its own time without having fallen
// behind, and the machine installed after it starts the clock again at its own pace.
TEST(ReplayingBackend, TheClockRunsAtTheReplaysSpeedInTheMachinesBursts) {
    using platform::deadlineClock;
    BurstingMachine machine;
    ReplayServer recording(passesOnly(1));
    ReplayingBackend replaying(machine, recording, 4);
    {
        platform::BackendScope scope(replaying);
        machine.now = 250;
        EXPECT_EQ(deadlineClock.next(replaying.nowMicros(), 1000), 2'000u);
        machine.now = 500'000;
        EXPECT_EQ(deadlineClock.next(replaying.nowMicros(), 1000), 3'000u) << "2 s of the replay is half a second's burst";
        machine.now = 1'000'000;
        EXPECT_EQ(deadlineClock.next(replaying.nowMicros(), 1000), 4'001'000u) << "more is behind";
    }
    platform::BackendScope scope(machine);
    EXPECT_EQ(deadlineClock.next(machine.nowMicros(), 1000), 1'001'000u) << "the replay's deadlines lay in its own time";
    machine.now = 1'540'000;
    EXPECT_EQ(deadlineClock.next(machine.nowMicros(), 1000), 1'002'000u) << "a burst of the machine's own is allowed";
}

}  // namespace
}  // namespace vexel::testing
