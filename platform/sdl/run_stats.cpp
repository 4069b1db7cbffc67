/*
 * Sorts durations into histograms of equal-width slots and reads medians and 99th percentiles back
 * from them, so no single measurement is kept. The recording calls only add to counters; the
 * searching and the unit conversions wait for the one printing call, which changes nothing it
 * reads.
 */
#include "platform/sdl/run_stats.h"

#include "platform/sdl/process_use.h"

namespace vexel::platform {

// The one slot beyond each bucket count gathers whatever is too long for the table.
RunStats::RunStats()
    : passes_(passBuckets + 1, 0), latencies_(latencyBuckets + 1, 0), arrivals_(latencyBuckets + 1, 0) {}

void RunStats::pass(std::uint64_t micros) {
    // 19,999 us still has its own slot; 20,000 us and more share the last, so a percentile tops
    // out at 20 ms while the mean keeps true lengths.
    ++passes_[micros < passBuckets ? micros : passBuckets];
    ++passCount_;
    passTotal_ += micros;
}

void RunStats::frame(std::uint64_t) { ++frames_; }

void RunStats::keyShown(std::uint64_t sinceRead, std::uint64_t sinceArrival) {
    // 1,234 us falls in slot 12, which prints as 1.2 ms.
    ++latencies_[sinceRead / 100 < latencyBuckets ? sinceRead / 100 : latencyBuckets];
    ++arrivals_[sinceArrival / 100 < latencyBuckets ? sinceArrival / 100 : latencyBuckets];
    ++latencyCount_;
}

// The bucket below which `share` of the counts lie, in bucket units.
double RunStats::percentile(const std::vector<std::uint32_t>& buckets, std::uint64_t count, double share) {
    if (count == 0) return 0;
    // With 4 counts and a share of 0.5 this is 2, so the third smallest value answers. The
    // comparison below must stay strict: at 0, empty leading slots would otherwise answer.
    const auto wantedCount = static_cast<std::uint64_t>(share * static_cast<double>(count));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        seen += buckets[i];
        if (seen > wantedCount) return static_cast<double>(i);
    }
    // A share of 1 ends here, as no running sum exceeds the count.
    return static_cast<double>(buckets.size() - 1);
}

void RunStats::print(std::FILE* out, std::uint64_t wallMicros, std::uint64_t heldMicros, const std::string& gameFigures) const {
    const ProcessUse use = processUse();
    const double cpu = use.processorSeconds;
    const double wall = static_cast<double>(wallMicros) / 1e6;
    const double held = static_cast<double>(heldMicros) / 1e6;
    std::fprintf(out, "vexel stats: wall %.3f s, and %.3f s held while the window could not be seen\n", wall, held);
    std::fprintf(out, "vexel stats: passes %llu, mean %.4f ms, p50 %.3f ms, p99 %.3f ms\n",
                 static_cast<unsigned long long>(passCount_),
                 passCount_ ? static_cast<double>(passTotal_) / static_cast<double>(passCount_) / 1000.0 : 0.0,
                 percentile(passes_, passCount_, 0.50) / 1000.0, percentile(passes_, passCount_, 0.99) / 1000.0);
    std::fprintf(out, "vexel stats: frames %llu, first frame after %.1f ms\n", static_cast<unsigned long long>(frames_),
                 static_cast<double>(firstFrameMicros_) / 1000.0);
    // The wall time leaves out the held time, so their sum is the real time: 3 s of processor over
    // 50 s and 10 s held gives 5 %.
    std::fprintf(out, "vexel stats: processor %.2f %% of one core\n", wall + held > 0 ? 100.0 * cpu / (wall + held) : 0.0);
    std::fprintf(out, "vexel stats: peak resident %ld kB\n", use.peakResidentKb);
    std::fprintf(out, "vexel stats: key to frame %llu keys, p50 %.1f ms, p99 %.1f ms\n",
                 static_cast<unsigned long long>(latencyCount_), percentile(latencies_, latencyCount_, 0.50) / 10.0,
                 percentile(latencies_, latencyCount_, 0.99) / 10.0);
    // One key count serves both tables, since each key shown enters both.
    std::fprintf(out, "vexel stats: key arrival to frame, with the game's own waits, p50 %.1f ms, p99 %.1f ms\n",
                 percentile(arrivals_, latencyCount_, 0.50) / 10.0, percentile(arrivals_, latencyCount_, 0.99) / 10.0);
    if (!gameFigures.empty()) std::fprintf(out, "vexel stats: %s\n", gameFigures.c_str());
}

}  // namespace vexel::platform
