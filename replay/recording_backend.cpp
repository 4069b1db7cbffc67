#include "replay/recording_backend.h"

#include "platform/crt/key_buffer.h"

namespace vexel::replay {

using namespace platform;

// One call of the machine that may let keys in: the keys it lets in are noted with the
// step, and a closed window with the step it closed at.
template <typename Call>
void RecordingBackend::step(Call call) {
    recorder_.nextStep(machine_.nowMicros());
    const int before = keyBuffer.size();
    try {
        call();
    } catch (const ProgramClosed&) {
        noteKeys(before);
        recorder_.noteClosed();
        throw;
    }
    noteKeys(before);
}

// The keys the machine took in during a step: the game reads none meanwhile, so they are
// those waiting from the place where the buffer ended before it.
void RecordingBackend::noteKeys(int from) {
    for (int place = from; place < keyBuffer.size(); ++place) recorder_.noteKey(keyBuffer.at(place));
}

void RecordingBackend::keepNowAndThen() {
    if (!keep_) return;
    const std::uint64_t now = machine_.nowMicros();
    if (now - keptAtMicros_ < keepEveryMicros) return;
    keptAtMicros_ = now;
    keep_();
}

void RecordingBackend::sleepUntil(std::uint64_t deadlineMicros) {
    step([&] { machine_.sleepUntil(deadlineMicros); });
    keepNowAndThen();
}

void RecordingBackend::pollEvents() {
    step([&] { machine_.pollEvents(); });
    keepNowAndThen();
}

// How long the player took is kept, so a replay waits as long. A window closed during
// the wait ends it too: the replay waits as long, then closes.
void RecordingBackend::waitForKey() {
    waitStartMicros_ = machine_.nowMicros();
    try {
        step([&] { machine_.waitForKey(); });
    } catch (const ProgramClosed&) {
        endWait();
        throw;
    }
    endWait();
    keepNowAndThen();
}

std::optional<std::uint64_t> RecordingBackend::waitedMillis() {
    if (!waitStartMicros_) return std::nullopt;
    return (machine_.nowMicros() - *waitStartMicros_) / 1000;
}

void RecordingBackend::endWait() {
    recorder_.noteWait(*waitedMillis());
    waitStartMicros_.reset();
}

TimeOfDay RecordingBackend::timeOfDay() {
    const TimeOfDay now = machine_.timeOfDay();
    recorder_.noteTime(now);
    return now;
}

std::uint64_t RecordingBackend::randomSeed() {
    const std::uint64_t seed = machine_.randomSeed();
    recorder_.noteSeed(seed);
    return seed;
}

}  // namespace vexel::replay
