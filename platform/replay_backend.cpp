#include "platform/replay_backend.h"

#include "platform/deadline_clock.h"
#include "platform/key_buffer.h"
#include "platform/replay_journal.h"

namespace vexel::platform {

namespace {

int escapesInARow = 0;

void noteKey(const KeyStroke& key) { replayJournal.noteKey(key); }

// While a replay runs, the player's keys are only looked at: Escape twice ends it.
void watchPlayer(const KeyStroke& key) {
    escapesInARow = key.character == 27 ? escapesInARow + 1 : 0;
}

}  // namespace

ReplayBackend::ReplayBackend(Backend& machine, unsigned speed) : machine_(machine), speed_(speed < 1 ? 1 : speed) {
    deadlineClock.setSpeed(speed_);
}

ReplayBackend::~ReplayBackend() { deadlineClock.setSpeed(1); }

// One call of the machine that may let keys in. Recording, the keys it lets in are noted
// with the step, and a closed window with the step it closed at. Replaying, the machine
// still runs (the window is shown, the player may close it), but the key buffer comes out
// of the call as it went in, and then takes the keys recorded for the step.
template <typename Call>
void ReplayBackend::step(Call call) {
    replayJournal.nextStep();
    if (replayJournal.mode() == JournalMode::recording) {
        keyBuffer.observe(&noteKey);
        try {
            call();
        } catch (const ProgramClosed&) {
            keyBuffer.observe(nullptr);
            replayJournal.log().closed = true;
            throw;
        }
        keyBuffer.observe(nullptr);
        return;
    }
    machineWithoutKeys(call);
    if (replayJournal.closesHere()) throw ProgramClosed{};
    replayJournal.deliverKeys();
}

template <typename Call>
void ReplayBackend::machineWithoutKeys(Call call) {
    const KeyBuffer before = keyBuffer;
    keyBuffer.observe(&watchPlayer);
    try {
        call();
    } catch (const ProgramClosed&) {
        keyBuffer = before;
        endedByPlayer_ = true;
        throw;
    } catch (...) {
        keyBuffer = before;
        throw;
    }
    keyBuffer = before;
    if (escapesInARow >= 2) {
        escapesInARow = 0;
        endedByPlayer_ = true;
        throw ProgramClosed{};
    }
}

void ReplayBackend::sleepUntil(std::uint64_t deadlineMicros) {
    step([&] { machine_.sleepUntil(deadlineMicros / speed_); });
}

void ReplayBackend::pollEvents() {
    step([&] { machine_.pollEvents(); });
}

// Recording, how long the player took is kept; replaying, the wait is as long again,
// shortened by the speed, and the window stays alive meanwhile.
void ReplayBackend::waitForKey() {
    if (replayJournal.mode() == JournalMode::recording) {
        const std::uint64_t start = machine_.nowMicros();
        const auto noteWait = [&] {
            const std::uint64_t waited = (machine_.nowMicros() - start) / 1000;
            replayJournal.log().waitMillis.push_back(static_cast<std::uint32_t>(waited < 86'400'000 ? waited : 86'400'000));
        };
        // A window closed during the wait ends it too: the replay waits as long, then closes.
        try {
            step([&] { machine_.waitForKey(); });
        } catch (const ProgramClosed&) {
            noteWait();
            throw;
        }
        noteWait();
        return;
    }
    const std::uint64_t wait = replayJournal.servedWait() * 1000ULL / speed_;
    const std::uint64_t until = machine_.nowMicros() + wait;
    step([&] { machine_.sleepUntil(until); });
    if (!keyBuffer.waiting())
        throw ReplayDiverged{replayJournal.step(), "the game waited for a key where the recording holds none"};
}

TimeOfDay ReplayBackend::timeOfDay() {
    if (replayJournal.mode() == JournalMode::replaying) return replayJournal.servedTime();
    const TimeOfDay now = machine_.timeOfDay();
    if (replayJournal.mode() == JournalMode::recording) replayJournal.log().times.push_back(now);
    return now;
}

std::uint64_t ReplayBackend::randomSeed() {
    if (replayJournal.mode() == JournalMode::replaying) return replayJournal.servedSeed();
    const std::uint64_t seed = machine_.randomSeed();
    if (replayJournal.mode() == JournalMode::recording) replayJournal.log().seeds.push_back(seed);
    return seed;
}

}  // namespace vexel::platform
