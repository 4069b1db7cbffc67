#pragma once
// The program's run modes, each on the backend and with the file access it needs: play
// in the window on the disk; record in the window on a recording of both; replay in the
// window, or check on the headless machine, served by the recording.

#include <string>
#include <string_view>

#include "platform/backend/backend.h"
#include "platform/sdl/sdl_system.h"
#include "replay/check_run.h"

namespace vexel::app {

class WorldTable;

// Exit codes: 0 as the game ends; 1 when a recording could not be written or a replay
// came out otherwise than recorded; 2 when the replay cannot be read or recorded to.

// What the environment says that the window needs, read once, before any window opens.
platform::WindowEnvironment readWindowEnvironment();

int play(const platform::WindowEnvironment& environment);
int record(const std::string& file, const platform::WindowEnvironment& environment);
// `file` may be an http:// or https:// address, fetched before the window opens.
int replay(const std::string& file, unsigned speed, const platform::WindowEnvironment& environment);

// True when `file` names a run at a web address rather than a file.
bool isWebAddress(const std::string& file);
int check(const std::string& file);

// The check of a replay's bytes against the picture file here, as --check checks a file.
replay::RunCheck checkRunBytes(std::string_view bytes);

// Recording and replaying on a machine of the caller's: the window's modes and the tests.
// With a world table, the run takes its ticket and sends its games with a name typed;
// an empty `file` keeps the recording in memory alone.
int recordOn(platform::Backend& machine, const std::string& file, WorldTable* table = nullptr);
int replayOn(platform::Backend& machine, const std::string& file, unsigned speed);

}  // namespace vexel::app
