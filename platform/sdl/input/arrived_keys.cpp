/*
 * A ring of keys that release() empties from head_ into the key buffer, stopping at the first key
 * that arrived after the given time.
 */
#include "platform/sdl/input/arrived_keys.h"

namespace vexel::platform {

void ArrivedKeys::push(const KeyStroke& key) {
    if (count_ == capacity) return;
    keys_[(head_ + count_) % capacity] = key;
    ++count_;
}

bool ArrivedKeys::release(std::uint64_t upTo) {
    bool released = false;
    while (count_ > 0 && keys_[head_].arrivalMicros <= upTo) {
        keyBuffer.push(keys_[head_]);
        head_ = (head_ + 1) % capacity;
        --count_;
        released = true;
    }
    return released;
}

}  // namespace vexel::platform
