/*
 * Turns a requested pitch into one the timer can divide down to and renders it as a square wave,
 * its phase and level carried from one render call to the next.
 */
#include "platform/crt/tone_generator.h"

namespace vexel::platform {

double ToneGenerator::speakerFrequency(unsigned hertz) {
    if (hertz == 0) return 0.0;
    // Whole division: 1000 Hz gives divisor 1193 and so about 1000.15 Hz, while a request above
    // the clock gives 0 and silence.
    const unsigned divisor = static_cast<unsigned>(timerClock) / hertz;
    return divisor == 0 ? 0.0 : timerClock / divisor;
}

void ToneGenerator::render(float* samples, std::size_t count, int sampleRate) {
    const double wanted = frequency_.load();
    const float volume = volume_.load();
    // At 48000 samples a second a full fade takes 72 steps.
    const float step = amplitude / static_cast<float>(fadeSeconds * sampleRate);
    // While fading out, the last frequency keeps sounding; a new tone takes over at once.
    if (wanted > 0.0) playing_ = wanted;
    for (std::size_t i = 0; i < count; ++i) {
        if (wanted > 0.0)
            level_ = level_ + step < amplitude ? level_ + step : amplitude;
        else
            level_ = level_ - step > 0.0f ? level_ - step : 0.0f;
        if (level_ == 0.0f) {
            samples[i] = 0.0f;
            continue;
        }
        samples[i] = (phase_ < 0.5 ? level_ : -level_) * volume;
        phase_ += playing_ / sampleRate;
        if (phase_ >= 1.0) phase_ -= static_cast<long>(phase_);
    }
}

}  // namespace vexel::platform
