#pragma once
// The speaker through the sound card. The audio device is open only while a tone sounds
// and a short while after, for the fade-out; between sounds SDL's audio is shut down
// whole, so no thread of it wakes while the game is silent. Without a sound card the
// game says so once and plays on without sound.

#include <SDL.h>

#include <cstdint>

#include "platform/crt/silence_gap.h"
#include "platform/crt/tone_generator.h"

namespace vexel::platform {

class AudioOutput {
public:
    explicit AudioOutput(ToneGenerator& tone) : tone_(tone) {}
    // Tries the sound card once, so a machine without one is told at the start.
    void probe();
    ~AudioOutput() { close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void toneStarted();                  // opens the device if it is not open
    void toneStopped(std::uint64_t now);  // the silence gap starts
    // Closes the device once the silence gap is over; the time at which that is due, or
    // 0 when nothing is due.
    std::uint64_t closeIfSilent(std::uint64_t now);
    bool open() const { return device_ != 0; }

private:
    static void fill(void* user, Uint8* stream, int length);
    bool openDevice();
    void close();

    ToneGenerator& tone_;
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 48000;
    bool unavailable_ = false;     // no sound card: never tried again
    std::uint64_t silentSince_ = 0;  // 0 while a tone sounds or the device is closed
};

}  // namespace vexel::platform
