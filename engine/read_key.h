#pragma once
// Reading a key whole. An extended key (an arrow, Delete, Home, a function key) comes as
// 0 and then its scan code; a wait for any key that took only the 0 would leave the scan
// code to act as a letter in the next screen (Down types a "P").

#include "engine/game_state.h"
#include "platform/crt/crt.h"

namespace vexel {

// One key into lastKey: its character, or the scan code of an extended key.
inline void readWholeKey() {
    lastKey = ReadKey();
    if (lastKey == 0) lastKey = ReadKey();
}

// Drops every key waiting in the keyboard buffer.
inline void flushKeys() {
    while (KeyPressed()) ReadKey();
}

}  // namespace vexel
