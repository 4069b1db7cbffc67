#pragma once
// The program's run modes, each on the backend and with the file access it needs: play
// in the window on the disk; record in the window on a recording of both; replay in the
// window, or check on the headless machine, served by the recording.

#include <string>

#include "platform/backend/backend.h"

namespace vexel::app {

// Exit codes: 0 as the game ends; 1 when a recording could not be written or a replay
// came out otherwise than recorded; 2 when the replay cannot be read or recorded to.

int play();
int record(const std::string& file);
int replay(const std::string& file, unsigned speed);
int check(const std::string& file);

// Recording and replaying on a machine of the caller's: the window's modes and the tests.
int recordOn(platform::Backend& machine, const std::string& file);
int replayOn(platform::Backend& machine, const std::string& file, unsigned speed);

}  // namespace vexel::app
