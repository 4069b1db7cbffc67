#include "replay/replaying_backend.h"

#include "platform/crt/key_buffer.h"

namespace vexel::replay {

using namespace platform;

ReplayingBackend::ReplayingBackend(Backend& machine, ReplayServer& recording, unsigned speed)
    : machine_(machine), recording_(recording), speed_(speed) {}

// One call of the machine that may let keys in. The machine still runs (the window is
// shown, the player may close it), but the key buffer comes out of the call as it went
// in, and then takes the keys recorded for the step.
template <typename Call>
void ReplayingBackend::step(Call call) {
    // The recording timed its steps from the start of the first, then block by block.
    const std::uint64_t number = recording_.nextStep();
    if (number == 1 || number % paceSteps == 0) blockStartMicros_ = nowMicros();
    machineWithoutKeys(call);
    lastStepEndMicros_ = nowMicros();
    // Keys that came in with the window's close entered the buffer before it closed.
    recording_.deliverKeys();
    if (recording_.closesHere()) throw ProgramClosed{};
    // The run as it stands at the cut is checked once the program has ended there.
    if (recording_.cutsHere()) {
        reachedCut_ = true;
        throw ProgramClosed{};
    }
}

template <typename Call>
void ReplayingBackend::machineWithoutKeys(Call call) {
    const KeyBuffer before = keyBuffer;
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
    countEscapes(before.size());
    keyBuffer = before;
    if (escapesInARow_ >= 2) {
        escapesInARow_ = 0;
        endedByPlayer_ = true;
        throw ProgramClosed{};
    }
}

// While a replay runs, the player's keys are only looked at: Escape twice ends it.
void ReplayingBackend::countEscapes(int from) {
    for (int place = from; place < keyBuffer.size(); ++place)
        escapesInARow_ = keyBuffer.at(place).character == 27 ? escapesInARow_ + 1 : 0;
}

void ReplayingBackend::sleepUntil(std::uint64_t deadlineMicros) {
    step([&] { machine_.sleepUntil(deadlineMicros / speed_); });
}

void ReplayingBackend::pollEvents() {
    step([&] { machine_.pollEvents(); });
}

// The wait is as long as the recorded one, shortened by the speed, and the window stays
// alive meanwhile.
void ReplayingBackend::waitForKey() {
    const std::uint64_t wait = recording_.servedWait() * 1000ULL / speed_;
    const std::uint64_t until = machine_.nowMicros() + wait;
    step([&] { machine_.sleepUntil(until); });
    if (!keyBuffer.waiting())
        throw ReplayDiverged{recording_.step(), "the game waited for a key where the recording holds none"};
}

}  // namespace vexel::replay
