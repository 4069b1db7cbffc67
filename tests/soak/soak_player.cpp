/*
 * Plays the real game code with random keys and tests its global state as it goes. The game is
 * driven through two hooks on one headless machine: an empty key script makes the typist add a
 * key, and each sleep runs the invariant check and looks for a new game. Both hooks fire from
 * inside startUp and playPiece, so they must be set before the first program run. Each run clears
 * the state, starts up and plays pieces until the player quits or the piece count is reached.
 */
#include "tests/soak/soak_player.h"

#include <fstream>
#include <random>

#include "engine/game_state.h"
#include "engine/main_loop.h"
#include "engine/rotation.h"
#include "engine/scoring.h"
#include "files/exit_banner.h"
#include "files/high_scores.h"
#include "files/start_up.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"
#include "platform/headless/headless_backend.h"
#include "platform/crt/key_buffer.h"
#include "tests/info_texts.h"
#include "tools/picture_writer.h"
#include "tools/splash_art.h"

namespace vexel::soak {

namespace {

// buildPictureFile is handed only the texts, so the splash art has to be drawn before it is
// called. Each stream is a temporary that closes at the end of its statement, which leaves the
// files complete before startUp runs.
void writeGameFiles() {
    std::ofstream("EGAVGA.BGI") << "marker";
    std::ofstream("vexel.his", std::ios::binary) << formatHighScores({});
    std::vector<std::string> banner(10, std::string(65, '*'));
    tools::drawSplashArt();
    const auto picture = tools::buildPictureFile(banner, testing::testInfoTexts);
    std::ofstream("vexel.pic", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    CloseGraph();
}

// Types one more thing a player might: mostly moves, now and then a command, a menu
// walk, a code word or any character at all.
class Typist {
public:
    explicit Typist(std::uint64_t seed) : random_(seed) {}

    void typeNext(platform::HeadlessBackend& machine) {
        const std::uint64_t at = machine.millis() + pick(300) + 1;
        // One roll from 0 to 99 is compared with rising limits, so the gap between two limits is a
        // percentage: a roll of 45 passes 30 and 40, stops at 48, and types one of four letters,
        // an 8 % case.
        const unsigned roll = pick(100);
        if (roll < 30) machine.typeExtended(std::array<std::uint8_t, 3>{scan::left, scan::right, scan::up}[pick(3)], at);
        else if (roll < 40) machine.typeExtended(scan::down, at);
        else if (roll < 48) machine.type(std::string(1, "KMHP"[pick(4)]), at);
        else if (roll < 53) machine.type(" ", at);
        else if (roll < 57) machine.type("\x1B", at);
        else if (roll < 62) machine.type("\r", at);
        else if (roll < 68) machine.type(std::string(1, "gGsS"[pick(4)]), at);
        else if (roll < 74) machine.type(std::string(1, "yYnN"[pick(4)]), at);
        else if (roll < 77) machine.type(testing::testInfoTexts[1 + pick(3)] + " ", at);
        else if (roll < 80) machine.type("\x08", at);
        else if (roll < 83) machine.typeExtended(static_cast<std::uint8_t>(0x3B + pick(25)), at);
        else machine.type(std::string(1, static_cast<char>(32 + pick(95))), at);
    }

private:
    // The distribution includes both ends, hence range - 1: pick(3) gives 0, 1 or 2. The range
    // must be at least 1, since 0 would wrap round to the largest unsigned value.
    unsigned pick(unsigned range) { return std::uniform_int_distribution<unsigned>(0, range - 1)(random_); }
    std::mt19937_64 random_;
};

// The invariants of the game state that hold after every pass.
class InvariantCheck {
public:
    explicit InvariantCheck(SoakResult& result) : result_(result) {}

    // The tests go from what holds at any time to what needs a running game and then a falling
    // piece; each early return skips the tests whose subject does not exist yet.
    void operator()() {
        ++result_.passesChecked;
        if (score > scoreCap) fail("score above its cap");
        for (int column = 1; column <= wellColumns; ++column)
            for (int row = 1; row <= wellRows; ++row)
                if (board[column][row] > 7) fail("a board cell above 7");
        if (platform::keyBuffer.size() > platform::KeyBuffer::capacity) fail("the key buffer overflowed");
        if (level == 0) return;  // no game yet
        if (fallInterval != fallIntervalFor(level)) fail("fallInterval is not fallIntervalFor(level)");
        // Rotation 0: the first piece of a run is not created yet.
        if (landed || rotation == 0 || currentType < 1 || currentType > 7) return;
        if (rotation < 1 || rotation > rotationStates(currentType)) fail("rotation outside its type's states");
        for (int i = 1; i <= 4; ++i) {
            // Rows 0 and -1 are allowed for a piece that is still partly above the well. The board
            // is read only after the range test has passed and only from row 1 down, so the
            // indexes stay valid.
            if (blockX[i] < 1 || blockX[i] > 10 || blockY[i] < -1 || blockY[i] > 20) fail("a block outside the area");
            else if (blockY[i] >= 1 && board[blockX[i]][blockY[i]] != 0) fail("a block on an occupied cell");
        }
    }

private:
    void fail(const std::string& what) {
        // Only the first ten are kept, so a fault that repeats on every pass cannot make the list
        // grow and disturb the memory measurement.
        if (result_.violations.size() < 10)
            result_.violations.push_back(what + " after pass " + std::to_string(result_.passesChecked));
    }
    SoakResult& result_;
};

// The program's resident size now, from the system's own account of it.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string field;
    long kb = 0;
    // Reads word by word until the label, then takes the number after it: "VmRSS: 5120 kB" gives
    // 5120. Where the file does not exist the result is 0.
    while (status >> field)
        if (field == "VmRSS:" && status >> kb) break;
    return kb;
}

}  // namespace

SoakResult runSoak(long pieces, std::uint64_t seed) {
    SoakResult result;
    platform::HeadlessBackend machine;
    machine.setSeed(seed);
    writeGameFiles();
    Typist typist(seed);
    machine.onScriptEmpty([&] { typist.typeNext(machine); });
    InvariantCheck check(result);
    std::uint16_t lastScore = 0;
    machine.onSleep([&] {
        check();
        // A restart inside playPiece shows as a score that drops to zero on level 1 with no lines.
        // Since lastScore then becomes 0 too, the following passes do not count the same game
        // again.
        if (score == 0 && lines == 0 && level == 1 && lastScore != 0) ++result.games;
        lastScore = score;
    });
    while (result.pieces < pieces) {
        // A new program run: everything starts at zero, as at the program's start.
        clearGameState();
        ++result.programRuns;
        startUp();
        if (!quitRequested) ++result.games;
        currentType = static_cast<std::uint8_t>(Random(7) + 1);
        while (!quitRequested && result.pieces < pieces) {
            playPiece();
            // The count is compared after the increment, so the reading is taken once: for 10000
            // pieces, right after piece 1000.
            if (++result.pieces == pieces / 10) result.residentAfterWarmUpKb = residentKb();
        }
        // The loop also ends when the piece count is reached in mid-game; the exit banner belongs
        // only to a run the player quit.
        if (quitRequested) {
            NoSound();
            showExitBanner();
        }
    }
    result.residentAtEndKb = residentKb();
    return result;
}

}  // namespace vexel::soak
