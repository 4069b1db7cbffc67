#pragma once
// Keys taken from the window, waiting for the pass at which they arrived.

#include <array>
#include <cstdint>

#include "platform/crt/key_buffer.h"

namespace vexel::platform {

class ArrivedKeys {
public:
    void push(const KeyStroke& key);  // a key that does not fit is dropped, as a PC would
    // Moves the keys that arrived by `upTo` into the key buffer, in order; true when any
    // went in.
    bool release(std::uint64_t upTo);
    bool empty() const { return count_ == 0; }

private:
    static constexpr int capacity = 64;
    std::array<KeyStroke, capacity> keys_{};
    int head_ = 0, count_ = 0;
};

}  // namespace vexel::platform
