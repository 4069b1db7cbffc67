#pragma once
// The speaker's tone as samples: a square wave at the frequency the PC's timer would
// really have produced (1193182 Hz divided by a whole divisor), at about a quarter of
// full scale. Its phase runs on across frequency changes, and it fades in and out over
// a millisecond or two, so no change clicks.
// The game thread sets the frequency; the audio thread renders. Both sides touch only
// atomics.

#include <atomic>
#include <cstddef>

namespace vexel::platform {

class ToneGenerator {
public:
    static constexpr double timerClock = 1193182.0;
    static constexpr float amplitude = 0.25f;
    static constexpr double fadeSeconds = 0.0015;

    static double speakerFrequency(unsigned hertz);

    void start(unsigned hertz) { frequency_.store(speakerFrequency(hertz)); }
    void stop() { frequency_.store(0.0); }
    // The loudness the player chose, 0 (silent) to 1 (full).
    void setVolume(float volume) { volume_.store(volume); }
    void render(float* samples, std::size_t count, int sampleRate);

private:
    std::atomic<double> frequency_{0.0};
    std::atomic<float> volume_{1.0f};
    double phase_ = 0.0;        // 0 .. 1, audio thread only
    double playing_ = 0.0;      // frequency being rendered, audio thread only
    float level_ = 0.0f;        // current loudness, audio thread only
};

}  // namespace vexel::platform
