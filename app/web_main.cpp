// The program's entry in a page: the game on the web backend, in the folder the page
// keeps, with its written files in IndexedDB (made ready by the page before this runs).
// Every run is recorded, so the page can hand it out as a replay file; a replay opened in
// the page ends the run and plays back, checked, and a new run starts after it.

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/the_game.h"
#include "files/access/web_files.h"
#include "platform/backend/backend.h"
#include "platform/crt/key_buffer.h"
#include "platform/graphics/framebuffer.h"
#include "platform/picture/render.h"
#include "platform/web/web_backend.h"
#include "replay/replay_run.h"

namespace {

using namespace vexel;

const platform::WebBackend* page = nullptr;
platform::PassFigures passFigures() { return page != nullptr ? page->passFigures() : platform::PassFigures{}; }

replay::RunSoFar runSoFar;  // the run that goes on
std::string lastRun;        // the recording of the run before, whole
std::string handedOut;

}  // namespace

extern "C" {
// For the browser benchmark and test, read by the page while the game waits.
EMSCRIPTEN_KEEPALIVE double vexelTicksPerSecond() { return ticksPerSecond; }
EMSCRIPTEN_KEEPALIVE double vexelPasses() { return passFigures().passes; }
EMSCRIPTEN_KEEPALIVE double vexelPassMicros() { return passFigures().micros; }
EMSCRIPTEN_KEEPALIVE double vexelLatestWakeMicros() { return passFigures().latestWakeMicros; }
// The game's own picture drawn whole (0xAARRGGBB), for the browser test to compare with
// what the canvas shows.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vexelGamePicture() {
    static std::vector<std::uint32_t> picture(platform::screenWidth * platform::screenHeight);
    platform::renderScreen(picture);
    return picture.data();
}
// The run so far as a replay file (the run before, when none goes on), for the page to
// download; asked for only while the game sleeps or waits for a key.
EMSCRIPTEN_KEEPALIVE const char* vexelRunSoFar() {
    handedOut = runSoFar.bytes();
    if (handedOut.empty()) handedOut = lastRun;
    return handedOut.data();
}
EMSCRIPTEN_KEEPALIVE int vexelRunSoFarSize() { return static_cast<int>(handedOut.size()); }
}

namespace {

// The page's side is JavaScript, which clang-format would lay out as C++.
// clang-format off
EM_JS(void, pageEnded, (), { Module.vexelEnded(); });
// A run starts: the world table's ticket for it is asked for, unless it is on its way.
EM_JS(void, pageRunStarts, (), { Module.vexelWorld.runStarts(); });
// Where the page put the replay file it was handed, in its memory (0 when none waits);
// from now on the page no longer asks the run to end.
EM_JS(int, pageOpenedReplay, (char* path, int size), {
    const opened = Module.vexelReplays.opened;
    Module.vexelReplays.opened = null;
    Module.vexelClosing = false;
    if (opened === null) return 0;
    stringToUTF8(Module.vexelReplays.folder + '/' + opened, path, size);
    return 1;
});
EM_JS(int, pageReplaySpeed, (), { return Module.vexelReplaySpeed(); });
EM_JS(void, pageSays, (const char* text, const char* verdict), {
    Module.vexelReplays.say(UTF8ToString(text), UTF8ToString(verdict));
});
// The game has ended by itself: the page waits until a replay is opened.
EM_JS(void, pageWaitForReplay, (), {
    Asyncify.handleSleep(wakeUp => {
        Module.vexelReplays.waiting = () => { Module.vexelReplays.woke(); wakeUp(); };
        Module.vexelReplays.slept();
    });
});
// clang-format on

std::string openedReplay() {
    char path[512] = {};
    return pageOpenedReplay(path, sizeof path) != 0 ? std::string(path) : std::string();
}

void say(const std::string& text, const char* verdict = "") { pageSays(text.c_str(), verdict); }

// Plays the replay the page was handed, at the speed chosen in the page, and says how it
// came out: as the desktop's check says it.
void playReplay(platform::Backend& machine, const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    replay::ReplayReading reading = replay::readReplay(path, name);
    ::unlink(path.c_str());
    if (!reading.ok) {
        say("cannot play: " + reading.error, "diverged");
        return;
    }
    // Kept within 1 to 16, as the command line takes it, here where it is read: the
    // replaying backend takes the speed as it is given.
    const unsigned speed = static_cast<unsigned>(std::clamp(pageReplaySpeed(), 1, 16));
    say("replaying " + name + " at " + std::to_string(speed) + "x (Escape twice stops it)");
    const replay::ReplaySummary recorded = replay::summaryOf(reading.log);
    platform::keyBuffer.clear();
    const replay::ReplayOutcome outcome = replay::playBackOn(machine, std::move(reading.log), speed, app::theGame());
    if (outcome.endedByPlayer)
        say("the replay of " + name + " was stopped before its end");
    else
        say(name + ": " + replay::checkReport(recorded, outcome), outcome.verdict.empty() ? "identical" : "diverged");
}

}  // namespace

int main() {
    // The page's runtime starts with a mask that takes every permission away, so a new
    // file (the first saved game) could not be read again; a desktop's usual mask instead.
    ::umask(022);
    platform::WebBackend backend;
    page = &backend;
    WebFiles folder;
    for (;;) {
        platform::keyBuffer.clear();
        pageRunStarts();
        lastRun = replay::recordRun(backend, folder, app::theGame(), {}, &runSoFar).replay;
        std::string replay = openedReplay();
        if (replay.empty()) {
            pageEnded();
            pageWaitForReplay();
            replay = openedReplay();
        }
        for (; !replay.empty(); replay = openedReplay()) playReplay(backend, replay);
    }
}
