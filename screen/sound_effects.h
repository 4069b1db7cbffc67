#pragma once
// The game's one sound: a short rising chirp on the speaker.

#include <cstdint>

namespace vexel {

// Plays the chirp of about 1/13 s and returns with the speaker silent. It counts its
// passes in tickCounter and leaves it at ticksPerSecond div 13.
void soundEffect(std::uint8_t pitch);

// The chirp when the sound is on; otherwise the same time of silence (ticksPerSecond
// div 13 passes), tickCounter untouched.
void chirpOrWait(std::uint8_t pitch);

}  // namespace vexel
