#pragma once
// Figures of a run of the desktop program, gathered when VEXEL_STATS=1 and printed on
// standard error at its end: how long the passes of Delay(1) last, how many frames were
// shown, how much processor time and memory it took, and how long a key took to show.
// Everything is counted into tables made once, so measuring adds no work per pass
// beyond a few additions.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vexel::platform {

class RunStats {
public:
    RunStats();

    void pass(std::uint64_t micros);
    void frame(std::uint64_t now);
    // From the game's reading of a key, and from its arrival, to the frame after it.
    void keyShown(std::uint64_t sinceRead, std::uint64_t sinceArrival);
    void firstFrame(std::uint64_t micros) {
        if (firstFrameMicros_ == 0) firstFrameMicros_ = micros;
    }
    // `wallMicros` of the program's clock, which held for `heldMicros` while the window
    // could not be seen.
    void print(std::FILE* out, std::uint64_t wallMicros, std::uint64_t heldMicros, const std::string& gameFigures) const;

private:
    static constexpr std::size_t passBuckets = 20'000;  // 1 us each, up to 20 ms
    static constexpr std::size_t latencyBuckets = 1'000;  // 0.1 ms each, up to 100 ms
    static double percentile(const std::vector<std::uint32_t>& buckets, std::uint64_t count, double share);

    std::vector<std::uint32_t> passes_, latencies_, arrivals_;
    std::uint64_t passCount_ = 0, passTotal_ = 0, latencyCount_ = 0, frames_ = 0, firstFrameMicros_ = 0;
};

}  // namespace vexel::platform
