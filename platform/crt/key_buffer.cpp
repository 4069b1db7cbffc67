/*
 * Keeps keystrokes in a ring from push to read, where an extended key takes two reads but leaves
 * the ring on the first.
 */
#include "platform/crt/key_buffer.h"

namespace vexel::platform {

constinit KeyBuffer keyBuffer;

bool KeyBuffer::push(KeyStroke key) {
    if (count_ == capacity) return false;
    // Both codes zero would read as 0 with no scan code to follow, just like an empty buffer.
    if (key.character == 0 && key.scanCode == 0) return false;
    keys_[(head_ + count_) % capacity] = key;
    ++count_;
    return true;
}

std::uint8_t KeyBuffer::read() {
    if (pendingScan_ != 0) {
        const std::uint8_t code = pendingScan_;
        pendingScan_ = 0;
        return code;
    }
    if (count_ == 0) return 0;
    const KeyStroke key = keys_[head_];
    head_ = (head_ + 1) % capacity;
    --count_;
    readTimes_.arrival = key.arrivalMicros;
    if (key.character == 0) pendingScan_ = key.scanCode;
    return key.character;
}

}  // namespace vexel::platform
