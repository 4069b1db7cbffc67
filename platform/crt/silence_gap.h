#pragma once
// How long the speaker's sound stays ready after a tone ends before it is shut down, in
// the window (the audio device closed) and in the page (its Web Audio suspended): long
// enough for the tone's fade-out and for the next tone of a tune to follow without a new
// start, short enough that nothing of the sound runs while the game is silent.

#include <cstdint>

namespace vexel::platform {

inline constexpr std::uint64_t silenceGapMicros = 60'000;

}  // namespace vexel::platform
