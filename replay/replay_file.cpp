/*
 * Turns a ReplayLog into the bytes of a replay file and back. encodeReplay puts down the magic, a
 * version byte, the body from writeBody and, last, a digest of everything before it. decodeReplay
 * checks magic, version and digest before it parses, then takes the fields in the order writeBody
 * wrote them, so a field added or moved on one side must change on the other. The reading
 * functions share one Reader, which keeps its first error: parsing may run on with zeros until the
 * next failed() check, and the file is then refused with that error.
 */
#include "replay/replay_file.h"

#include <cstring>

namespace vexel::replay {

namespace {

// sizeof counts the terminating zero of the literal, which is not written to the file.
constexpr std::size_t magicLength = sizeof replayMagic - 1;
constexpr std::size_t longestName = 32;
constexpr std::size_t longestContents = 4096;

class Writer {
public:
    void byte(std::uint8_t value) { out_ += static_cast<char>(value); }
    void fixed(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // The top bit of a byte says that another follows. 300 becomes 0xAC, 0x02: its low seven bits
    // are 44, marked with 0x80, and the remaining 2 ends the number.
    void number(std::uint64_t value) {  // 7 bits a byte, the low ones first
        for (; value >= 0x80; value >>= 7) byte(static_cast<std::uint8_t>(value | 0x80));
        byte(static_cast<std::uint8_t>(value));
    }
    void text(std::string_view value) {
        number(value.size());
        out_ += value;
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Every read is checked: past the end, or a number out of its range, and the reader
// fails for good with the reason.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return at_ == in_.size(); }
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    // Past the end it returns 0 and stays where it is, so a loop over a cut file still finishes
    // without reading outside it.
    std::uint8_t byte() {
        if (at_ >= in_.size()) {
            fail("the file ends too early");
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t fixed(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return value;
    }
    // Reads what Writer::number wrote and refuses a value above `most`. After a failure it returns
    // 0, so a count that went wrong resizes its list to nothing.
    std::uint64_t number(std::uint64_t most, const char* what) {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                // A last byte of zero adds nothing: 0x80, 0x00 would be a second way to write 0.
                // Refusing it leaves one form for each number.
                if (b == 0 && shift > 0) fail(std::string("a number written too long: ") + what);
                if (value > most) fail(std::string("a number out of range: ") + what);
                return failed() ? 0 : value;
            }
        }
        fail(std::string("a number too long: ") + what);
        return 0;
    }
    // A count of entries of at least `entryBytes` each can never exceed what is left.
    std::size_t count(std::size_t entryBytes, const char* what) {
        return static_cast<std::size_t>(number((in_.size() - at_) / entryBytes, what));
    }
    std::string text(std::size_t longest, const char* what) {
        const std::size_t length = static_cast<std::size_t>(number(longest, what));
        // The length is compared with what is left, not added to the position first, so the sum
        // cannot overflow.
        if (failed() || in_.size() - at_ < length) {
            fail("the file ends too early");
            return {};
        }
        const std::string value(in_.substr(at_, length));
        at_ += length;
        return value;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    std::string error_;
};

// Letters, digits and dots are accepted; an empty name, or one with a slash, a colon or a space,
// is not.
bool validName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

void writeBody(Writer& out, const ReplayLog& log) {
    out.fixed(log.pictureDigest, 8);
    out.number(log.steps);
    out.byte(static_cast<std::uint8_t>(log.end));
    out.number(log.paceMillis.size());
    // The packed numbers are already in the form that number() writes, so their bytes are copied
    // as they are.
    out.bytes() += log.paceMillis.written();
    out.number(log.seeds.size());
    for (std::uint64_t seed : log.seeds) out.fixed(seed, 8);
    out.number(log.times.size());
    std::uint32_t previous = 0;
    for (const std::uint32_t now : log.times) {
        // Each time is written as the distance from the one before, modulo a day, so that passing
        // midnight stays small: from 8639900 (23:59:59) to 100 (00:00:01) gives 200, two seconds.
        // The first is measured from midnight.
        out.number((now + hundredthsPerDay - previous) % hundredthsPerDay);
        previous = now;
    }
    out.number(log.keys.size());
    std::uint64_t step = 0;
    for (const ReplayKey& key : log.keys) {
        // Keys are noted in the order of their steps, so the difference cannot go below zero;
        // several keys of one step give 0.
        out.number(key.step - step);
        step = key.step;
        out.byte(key.character);
        out.byte(key.scanCode);
    }
    out.number(log.waitMillis.size());
    for (std::uint32_t wait : log.waitMillis) out.number(wait);
    out.number(log.files.size());
    for (const ReplayFileEvent& file : log.files) {
        out.byte(static_cast<std::uint8_t>(file.operation));
        out.text(file.name);
        out.byte(static_cast<std::uint8_t>((file.ok ? 1 : 0) | (file.cut ? 2 : 0)));
        out.text(file.contents);
    }
    out.number(log.checkpoints.size());
    for (const ReplayCheckpoint& point : log.checkpoints) {
        out.number(point.step);
        out.fixed(point.score, 2);
        out.byte(point.lines);
        out.byte(point.level);
        out.fixed(point.digest, 8);
    }
}

void readTimesAndKeys(Reader& in, ReplayLog& log) {
    log.times.resize(in.count(1, "times of day"));
    std::uint32_t previous = 0;
    for (std::uint32_t& time : log.times) {
        previous = static_cast<std::uint32_t>((previous + in.number(hundredthsPerDay - 1, "time of day")) % hundredthsPerDay);
        time = previous;
    }
    // A key takes at least three bytes: one for the step difference, one for the character and one
    // for the scan code.
    log.keys.resize(in.count(3, "keys"));
    std::uint64_t step = 0;
    for (ReplayKey& key : log.keys) {
        step += in.number(log.steps, "key step");
        if (step > log.steps) in.fail("a key after the last step");
        // Braces evaluate their values from left to right, so the character is read before the
        // scan code, as written. Parentheses would not promise that order.
        key = {step, in.byte(), in.byte()};
        if (key.character == 0 && key.scanCode == 0) in.fail("an empty key");
    }
    log.waitMillis.resize(in.count(1, "waits"));
    for (std::uint32_t& wait : log.waitMillis) wait = static_cast<std::uint32_t>(in.number(longestStepMillis, "wait"));
}

void readFilesAndCheckpoints(Reader& in, ReplayLog& log) {
    // In memory a file event takes 72 bytes (on a 64-bit machine), many times its
    // shortest form in the file: counted by the thirteen bytes of the shortest event the
    // game records (a name of nine, empty contents), so memory stays within a small
    // multiple of the file's size.
    log.files.resize(in.count(13, "file events"));
    for (ReplayFileEvent& file : log.files) {
        const std::uint8_t operation = in.byte();
        if (operation < 1 || operation > 4) in.fail("an unknown file operation");
        file.operation = static_cast<FileOperation>(operation);
        file.name = in.text(longestName, "file name");
        if (!in.failed() && !validName(file.name)) in.fail("a file name the game never uses");
        const std::uint8_t flags = in.byte();
        if (flags > 3) in.fail("unknown file flags");
        file.ok = (flags & 1) != 0;
        file.cut = (flags & 2) != 0;
        file.contents = in.text(longestContents, "file contents");
        // Leaves at the first bad event instead of walking through the remaining empty entries.
        if (in.failed()) return;
    }
    log.checkpoints.resize(in.count(13, "game ends"));
    std::uint64_t step = 0;
    for (ReplayCheckpoint& point : log.checkpoints) {
        point.step = in.number(log.steps, "game end step");
        // Equal steps are allowed, since a game may end and the program exit without a step
        // between them.
        if (point.step < step) in.fail("game ends out of order");
        step = point.step;
        point.score = static_cast<std::uint16_t>(in.fixed(2));
        point.lines = in.byte();
        point.level = in.byte();
        point.digest = in.fixed(8);
    }
    // The last checkpoint is the exit, so even a run without a finished game has one. checkReport
    // relies on this when it takes one off the count.
    if (!in.failed() && log.checkpoints.empty()) in.fail("no exit digest");
}

// Every block of steps the run claims is a number in the file: a file cannot claim more
// steps than its size pays for.
void readTimesOfTheSteps(Reader& in, ReplayLog& log) {
    const std::size_t blocks = in.count(1, "times of the steps");
    // The recorder notes a time at each full block only: 3000 steps must come with 2 times, for
    // steps 1024 and 2048, and the 952 steps after them have none.
    if (!in.failed() && blocks != log.steps / paceSteps) in.fail("more steps than the recording's times cover");
    if (in.failed()) return;
    log.paceMillis.reserve(blocks);
    for (std::size_t block = 0; block < blocks && !in.failed(); ++block)
        log.paceMillis.push_back(in.number(longestPaceMillis, "time of the steps"));
}

// The first version did not time its steps: its steps are bounded by the file's size as
// the times bound them since, at most a block of steps for each byte.
void readUntimedSteps(Reader& in, const ReplayLog& log, std::size_t fileSize) {
    if (log.steps > paceSteps * fileSize) in.fail("more steps than a file of this size may claim");
}

}  // namespace

std::string encodeReplay(const ReplayLog& log) {
    Writer out;
    out.bytes() = replayMagic;
    out.byte(replayVersion);
    writeBody(out, log);
    // The digest is taken before its own eight bytes are appended, so it covers the magic, the
    // version and the body.
    out.fixed(digestOf(out.bytes()), 8);
    return out.bytes();
}

ReplayReading decodeReplay(std::string_view bytes) {
    ReplayReading result;
    if (bytes.size() < magicLength + 1 || bytes.substr(0, magicLength) != replayMagic)
        return {false, "not a replay of this game", {}};
    const std::uint8_t version = static_cast<std::uint8_t>(bytes[magicLength]);
    if (version != replayVersion && version != firstReplayVersion)
        return {false, "a replay of another version (" + std::to_string(version) + "; this game reads versions " +
                           std::to_string(firstReplayVersion) + " and " + std::to_string(replayVersion) + ")", {}};
    // Room for the header and the digest is checked first; without it the subtraction of 8 below
    // could cut into the header or wrap round.
    if (bytes.size() < magicLength + 1 + 8) return {false, "the file ends too early", {}};
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(bytes.size() - 8));
    if (tail.fixed(8) != digestOf(body)) return {false, "the file is damaged (its check sum does not match)", {}};
    Reader in(body.substr(magicLength + 1));
    ReplayLog& log = result.log;
    log.pictureDigest = in.fixed(8);
    log.steps = in.number(std::uint64_t{1} << 48, "steps");
    const std::uint8_t end = in.byte();
    // The first version knows two ends, by itself and closed; a cut run is accepted in the newer
    // version only.
    if (end > (version == firstReplayVersion ? 1 : 2)) in.fail("an unknown end of the run");
    log.end = static_cast<RunEnd>(end);
    if (version == firstReplayVersion)
        readUntimedSteps(in, log, bytes.size());
    else
        readTimesOfTheSteps(in, log);
    log.seeds.resize(in.count(8, "seeds"));
    for (std::uint64_t& seed : log.seeds) seed = in.fixed(8);
    // The key and checkpoint readers use log.steps as a bound, so they run only once the step
    // count has been read and held against the file.
    if (!in.failed()) readTimesAndKeys(in, log);
    if (!in.failed()) readFilesAndCheckpoints(in, log);
    if (!in.failed() && !in.atEnd()) in.fail("bytes after the end of the replay");
    if (in.failed()) return {false, in.error(), {}};
    result.ok = true;
    return result;
}

}  // namespace vexel::replay
