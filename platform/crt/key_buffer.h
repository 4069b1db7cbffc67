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

class KeyBuffer {
public:
    static constexpr int capacity = 16;

    bool push(KeyStroke key);  // false when the buffer was full and the key is dropped
    bool waiting() const { return pendingScan_ != 0 || count_ > 0; }
    std::uint8_t read();       // 0 when nothing is waiting
    void clear() { head_ = count_ = 0; pendingScan_ = 0; }
    int size() const { return count_; }
    // The keystroke at `place` among those waiting, 0 the next to be read; the keys a
    // call took in are those at the places from the size before it.
    const KeyStroke& at(int place) const { return keys_[(head_ + place) % capacity]; }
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
};

extern KeyBuffer keyBuffer;

}  // namespace vexel::platform
