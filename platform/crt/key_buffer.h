#pragma once
// The keyboard buffer: a small ring of keystrokes, bounded like a PC's, where a key typed
// into a full buffer is dropped. A keystroke with character 0 is an extended key: it
// reads as 0 and then as its scan code.

#include <array>
#include <cstdint>

#include "platform/crt/key_codes.h"

namespace vexel::platform {

struct KeyStroke {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
    std::uint64_t arrivalMicros = 0;  // when the machine took it in, for latency figures
};

// Told of every key the buffer takes; for the recording of a run.
class KeyObserver {
public:
    virtual void taken(const KeyStroke& key) = 0;

protected:
    ~KeyObserver() = default;
};

class KeyBuffer {
public:
    static constexpr int capacity = 16;

    bool push(KeyStroke key);  // false when the buffer was full and the key is dropped
    void observe(KeyObserver* observer) { observer_ = observer; }
    bool waiting() const { return pendingScan_ != 0 || count_ > 0; }
    std::uint8_t read();       // 0 when nothing is waiting
    void clear() { head_ = count_ = 0; pendingScan_ = 0; }
    int size() const { return count_; }
    // When the keystroke read last arrived and when the game read it, once; zeros when
    // none was read since.
    struct ReadTimes {
        std::uint64_t arrival = 0, read = 0;
    };
    void stampRead(std::uint64_t now) { readTimes_.read = now; }
    ReadTimes takeReadTimes() {
        const ReadTimes times = readTimes_;
        readTimes_ = {};
        return times;
    }

private:
    std::array<KeyStroke, capacity> keys_{};
    int head_ = 0, count_ = 0;
    std::uint8_t pendingScan_ = 0;
    ReadTimes readTimes_;
    KeyObserver* observer_ = nullptr;
};

extern KeyBuffer keyBuffer;

}  // namespace vexel::platform
