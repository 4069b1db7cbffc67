#include "platform/crt/random.h"

namespace vexel::platform {

constinit RandomSource randomSource;

void RandomSource::seed(std::uint64_t value) {
    state_ = 0;
    next();
    state_ += value;
    next();
}

std::uint32_t RandomSource::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotate = static_cast<std::uint32_t>(old >> 59);
    return (shifted >> rotate) | (shifted << ((32 - rotate) & 31));
}

// Rejects the few values at the bottom of the range that would make some results more
// likely than others.
std::uint32_t RandomSource::below(std::uint32_t range) {
    if (range == 0) return 0;
    const std::uint32_t threshold = (0u - range) % range;
    for (;;) {
        const std::uint32_t value = next();
        if (value >= threshold) return value % range;
    }
}

}  // namespace vexel::platform
