/*
 * Keeps one run's log with a cursor into each of its lists. In replay a served call hands out the
 * entry at its cursor and moves on; a request that does not fit throws ReplayDiverged. Keys go by
 * step instead of by request, so nextStep() has to advance step_ before deliverKeys() looks for
 * that step's keys. checkpoint() compares what came out, and leftOver() finds what no call used
 * up.
 */
#include "platform/replay_journal.h"

#include "platform/framebuffer.h"
#include "platform/text_screen.h"

namespace vexel::platform {

// Not constinit: not every standard library makes an empty vector at compile time.
ReplayJournal replayJournal;

std::uint64_t digestOf(std::string_view bytes, std::uint64_t start) {
    std::uint64_t hash = start;
    // Taken as unsigned char, a byte of 128 or more is not sign-extended into the upper bits of
    // the hash, so the digest does not depend on the platform's char.
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ULL;
    return hash;
}

std::uint64_t screenDigest() {
    std::string bytes;
    if (graphicsShown) {
        bytes.reserve(screenWidth * screenHeight + paletteSize);
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) bytes += static_cast<char>(framebuffer.pixel(x, y));
        for (int entry = 0; entry < paletteSize; ++entry) bytes += static_cast<char>(framebuffer.paletteValue(entry));
    } else {
        for (int row = 1; row <= textRows; ++row)
            for (int column = 1; column <= textColumns; ++column) {
                const TextCell& cell = textScreen.cell(column, row);
                bytes += static_cast<char>(cell.character);
                bytes += static_cast<char>(cell.attribute);
            }
    }
    // Different starting values keep a graphics page and a text screen apart even if their bytes
    // were the same.
    return digestOf(bytes, graphicsShown ? 1 : 2);
}

void ReplayJournal::record(std::uint64_t pictureDigest) {
    *this = ReplayJournal{};
    // The assignment above clears the log, the step and the cursors, so mode and digest can only
    // be set after it.
    mode_ = JournalMode::recording;
    log_.pictureDigest = pictureDigest;
}

void ReplayJournal::replay(ReplayLog log) {
    *this = ReplayJournal{};
    mode_ = JournalMode::replaying;
    log_ = std::move(log);
}

std::uint64_t ReplayJournal::servedSeed() {
    if (seed_ == log_.seeds.size()) diverged("the game asked for a random seed the recording does not hold");
    return log_.seeds[seed_++];
}

TimeOfDay ReplayJournal::servedTime() {
    if (time_ == log_.times.size()) diverged("the game read the time of day more often than recorded");
    return log_.times[time_++];
}

std::uint32_t ReplayJournal::servedWait() {
    if (wait_ == log_.waitMillis.size()) diverged("the game waited for a key more often than recorded");
    return log_.waitMillis[wait_++];
}

const ReplayFileEvent& ReplayJournal::servedFile(FileOperation operation, std::string_view name) {
    // The size test comes first because it guards the two lookups behind it. File events have to
    // match in order: a read of a name recorded next as a write diverges.
    if (file_ == log_.files.size() || log_.files[file_].operation != operation || log_.files[file_].name != name)
        diverged("the game used the file " + std::string(name) + " otherwise than recorded");
    return log_.files[file_++];
}

void ReplayJournal::deliverKeys() {
    while (key_ < log_.keys.size() && log_.keys[key_].step == step_) {
        const ReplayKey& key = log_.keys[key_++];
        keyBuffer.push({key.character, key.scanCode, 0});
    }
    // The loop stops at the first key of another step. At step 5 a key for step 9 just waits, but
    // one for step 3 has missed its turn.
    if (key_ < log_.keys.size() && log_.keys[key_].step < step_) diverged("a recorded key found no place");
}

ReplayCheckpoint ReplayJournal::checkpoint(std::uint16_t score, std::uint8_t lines, std::uint8_t level) {
    const ReplayCheckpoint now{step_, score, lines, level, screenDigest()};
    if (mode_ == JournalMode::recording) log_.checkpoints.push_back(now);
    if (mode_ != JournalMode::replaying) return now;
    if (checkpoint_ == log_.checkpoints.size()) diverged("a game ended that the recording does not hold");
    const ReplayCheckpoint& recorded = log_.checkpoints[checkpoint_++];
    // The step counts too, so the same screen reached one backend call later is a divergence.
    if (recorded.step != now.step || recorded.score != now.score || recorded.lines != now.lines ||
        recorded.level != now.level || recorded.digest != now.digest)
        diverged("the screen, score, lines or level differ from the recording");
    return now;
}

// Names just the first kind left over, in the order tested here.
std::string ReplayJournal::leftOver() const {
    if (seed_ != log_.seeds.size()) return "random seeds";
    if (time_ != log_.times.size()) return "times of day";
    if (key_ != log_.keys.size()) return "keys";
    if (wait_ != log_.waitMillis.size()) return "waits for keys";
    if (file_ != log_.files.size()) return "file events";
    if (checkpoint_ != log_.checkpoints.size()) return "game ends";
    if (step_ != log_.steps) return "steps";
    return "";
}

}  // namespace vexel::platform
