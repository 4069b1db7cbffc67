/*
 * Opens the sound device on demand and lets SDL pull samples from the tone generator through
 * fill(). toneStopped() marks the start of a silence, and closeIfSilent() has to be called again
 * at the time it returns for the device to close.
 */
#include "platform/sdl/audio_output.h"

#include <cstdio>

#include "platform/sdl/sdl_system.h"

namespace vexel::platform {

void AudioOutput::probe() {
    if (device_ != 0 || unavailable_) return;
    toneStarted();
    close();
}

void AudioOutput::toneStarted() {
    // Cleared even when the device is open, so a tone that starts within the gap calls off the
    // pending close.
    silentSince_ = 0;
    if (device_ == 0 && !unavailable_ && !openDevice()) {
        unavailable_ = true;
        std::fprintf(stderr, "vexel: no sound device (%s): playing without sound\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::toneStopped(std::uint64_t now) {
    // Repeated stops keep the first time and do not prolong the gap.
    if (device_ != 0 && silentSince_ == 0) silentSince_ = now;
}

std::uint64_t AudioOutput::closeIfSilent(std::uint64_t now) {
    if (device_ == 0 || silentSince_ == 0) return 0;
    if (now - silentSince_ < silenceGapMicros) return silentSince_ + silenceGapMicros;
    close();
    return 0;
}

bool AudioOutput::openDevice() {
    sdl_system::silenceSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    // No changes are allowed, so SDL converts for the card and fill() can count on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    sampleRate_ = obtained.freq;
    // A device opens paused; fill() is first called after this, with sampleRate_ already set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// The tone generator has faded out by the end of the silence gap, so closing is silent.
void AudioOutput::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    silentSince_ = 0;
}

void AudioOutput::fill(void* user, Uint8* stream, int length) {
    auto* self = static_cast<AudioOutput*>(user);
    // The length is in bytes: 2048 of them are 512 samples.
    self->tone_.render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float),
                       self->sampleRate_);
}

}  // namespace vexel::platform
