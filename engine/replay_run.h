#pragma once
// Recording a run into a replay file, playing one back in the window, and checking one
// without a window.

#include <string>

#include "platform/backend.h"

namespace vexel {

// Why a replay could not be written to `file` (its folder missing or not writable, or
// the file itself not writable), or "" when it can: asked before the run starts.
std::string cannotRecordTo(const std::string& file);

// Plays as usual in the window and writes the whole run to `file` at its end, also when
// the window is closed. Exit code 0, or 1 when the file could not be written.
int recordInWindow(platform::Backend& window, const std::string& file);

// Plays the replay back in the window at `speed` times its pace. Exit code 0 when it ran
// to its end or the player ended it, 1 when it came out differently, 2 when the file
// cannot be read.
int replayInWindow(platform::Backend& window, const std::string& file, unsigned speed);

// Plays the replay back on the headless machine as fast as it goes and prints one line
// per game and the verdict. Exit code 0 identical, 1 diverged, 2 the file cannot be read.
int checkReplay(const std::string& file);

}  // namespace vexel
