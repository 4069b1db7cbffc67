#pragma once
// The program's own small random generator (a permuted congruential generator), seeded
// from the clock by Randomize and by tests directly.

#include <cstdint>

namespace vexel::platform {

class RandomSource {
public:
    void seed(std::uint64_t value);
    std::uint32_t next();
    std::uint32_t below(std::uint32_t range);  // uniform, without modulo bias

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static constexpr std::uint64_t increment = 0xda3e39cb94b95bdbULL;
};

extern RandomSource randomSource;

}  // namespace vexel::platform
