#include "screen/sound_effects.h"

#include "engine/game_state.h"
#include "platform/crt/crt.h"

namespace vexel {

// Below 80 passes a second the tone interval ticksPerSecond div 80 would be 0; it is
// taken as 1 then, so a tone starts at every pass. Below 26 passes a second (when
// ticksPerSecond div 13 is 0 or 1) the chirp has no length at all: tickCounter is set to
// its final value without waiting, instead of counting through all 65536 values of the
// counter.
void soundEffect(std::uint8_t pitch) {
    const std::uint16_t passes = ticksPerSecond / 13;
    const std::uint16_t toneInterval = ticksPerSecond / 80 > 0 ? ticksPerSecond / 80 : 1;
    tickCounter = 1;
    while (tickCounter < passes) {
        Delay(1);
        if (tickCounter % toneInterval == 0) Sound(2u * tickCounter + 3u * pitch);
        ++tickCounter;
    }
    tickCounter = passes;
    NoSound();
}

void chirpOrWait(std::uint8_t pitch) {
    if (soundOn)
        soundEffect(pitch);
    else
        Delay(ticksPerSecond / 13);
}

}  // namespace vexel
