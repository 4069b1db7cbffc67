// The game's files against what another program, another copy of the game or an
// attacker may put in the folder: links, races, huge files, pipes, odd permissions.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/game_state.h"
#include "files/access/file_access.h"
#include "files/high_scores.h"
#include "files/saved_game_file.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

class HostileFileTest : public GameTest {};

// Runs `body` in a child process that is killed after `seconds`, so that a hang shows as
// a failure; the child's exit code is returned, or -1 when it did not end by itself.
template <typename Body>
int inChild(unsigned seconds, Body body) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::perms permissionsOf(const char* name) { return fs::status(name).permissions(); }

TEST_F(HostileFileTest, ALinkAtTheOldTemporaryNameIsNeverWrittenThrough) {
    writeFile("victim", "not the game's\r\n");
    fs::create_symlink(fs::absolute("victim"), "vexel.his.new");
    fs::create_symlink(fs::absolute("outside/created"), "vexel0.sav.new");  // dangling
    HighScoreTable table{};
    table[1] = {100, "Ann"};
    EXPECT_TRUE(writeHighScores("vexel.his", table));
    EXPECT_TRUE(replaceTextFile("vexel0.sav", formatSavedGame()));
    EXPECT_EQ(readFile("victim"), "not the game's\r\n");
    EXPECT_FALSE(fs::exists("outside"));
    EXPECT_TRUE(fs::is_symlink("vexel.his.new"));
    EXPECT_EQ(readHighScores("vexel.his")[1], table[1]);
}

TEST_F(HostileFileTest, NoWriteLeavesAFileBesideTheOnesItMeant) {
    writeHighScores("vexel.his", HighScoreTable{});
    replaceTextFile("vexel4.sav", formatSavedGame());
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"vexel.his", "vexel4.sav"}));
}

// Two copies of the game in one folder, each entering scores in a loop, while this one
// reads: every read sees a whole table and at the end no entry of either copy is lost.
TEST_F(HostileFileTest, TwoCopiesWritingAtOnceTearNothingAndLoseNoEntry) {
    writeHighScores("vexel.his", HighScoreTable{});
    constexpr int entries = 150;
    std::vector<pid_t> writers;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = fork();
        if (child == 0) {
            bool allSaved = true;
            for (int i = 1; i <= entries; ++i)
                allSaved &= recordHighScore("vexel.his", {static_cast<std::uint16_t>(i * 2 + copy), "copy"}).saved;
            _exit(allSaved ? 0 : 1);
        }
        writers.push_back(child);
    }
    int torn = 0, reads = 0, failedCopies = 0;
    for (std::size_t left = writers.size(); left > 0;) {
        const std::string text = readFile("vexel.his");
        ++reads;
        if (std::count(text.begin(), text.end(), '\n') != highScoreEntries) ++torn;
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer == 0 || waitpid(writer, &status, WNOHANG) == 0) continue;
            failedCopies += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
            writer = 0;
            --left;
        }
    }
    EXPECT_EQ(failedCopies, 0) << "every write was saved";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const HighScoreTable table = readHighScores("vexel.his");
    for (int rank = 1; rank <= highScoreEntries; ++rank)
        EXPECT_EQ(table[rank].score, entries * 2 + 2 - rank) << "rank " << rank << ": the best of both copies";
}

// A 1 GB file costs what a small one costs: the game reads only what a table or a slot
// can hold, in a child whose memory is held far below the file's size.
TEST_F(HostileFileTest, AHugeFileIsReadInConstantMemoryAndTime) {
    HighScoreTable table{};
    table[1] = {4321, "Head"};
    writeHighScores("vexel.his", table);
    writeFile("vexel0.sav", formatSavedGame());
    for (const char* name : {"vexel.his", "vexel0.sav"}) fs::resize_file(name, 1ull << 30);  // sparse
    const int result = inChild(60, [] {
#ifndef __SANITIZE_ADDRESS__  // the address checker reserves more than any such limit
        const rlimit memory{256u << 20, 256u << 20};
        setrlimit(RLIMIT_AS, &memory);
#endif
        const bool headRead = readHighScores("vexel.his")[1] == HighScoreEntry{4321, "Head"};
        const TextFile slot = readTextFile("vexel0.sav", slotFileLimit);
        return headRead && slot.cut && slot.contents.size() == slotFileLimit ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "-1: the child ran out of memory or time";
}

// A pipe or a device put where a file belongs neither blocks the game nor is written
// into: it reads as no file, and writing the table over it fails and says so.
TEST_F(HostileFileTest, APipeInPlaceOfTheTableNeitherBlocksNorIsReplaced) {
    ASSERT_EQ(mkfifo("vexel.his", 0644), 0);
    ASSERT_EQ(mkfifo("vexel2.sav", 0644), 0);
    const int result = inChild(5, [] {
        const bool empty = readHighScores("vexel.his")[1] == HighScoreEntry{} &&
                           readTextFile("vexel2.sav", slotFileLimit).contents.empty();
        const bool refused = !recordHighScore("vexel.his", {10, "Ann"}).saved;
        return empty && refused ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "-1: the game blocked on the pipe";
    EXPECT_EQ(fs::status("vexel.his").type(), fs::file_type::fifo);
}

// A file its owner made read-only stays as it is and the write says it failed; a file
// that is replaced keeps the permissions it had.
TEST_F(HostileFileTest, PermissionsOfTheOldFileAreKept) {
    using fs::perms;
    const struct {
        perms before;
        bool written;
    } cases[] = {
        {perms::owner_read | perms::group_read | perms::others_read, false},
        {perms::owner_read, false},
        {perms::owner_read | perms::owner_write, true},
        {perms::owner_read | perms::owner_write | perms::group_read, true},
        {perms::owner_all | perms::group_all | perms::others_all, true},
    };
    for (const char* name : {"vexel.his", "vexel7.sav"}) {
        for (const auto& c : cases) {
            writeFile(name, "old\r\n");
            fs::permissions(name, c.before);
            EXPECT_EQ(replaceTextFile(name, "new\r\n"), c.written) << name << " " << static_cast<int>(c.before);
            EXPECT_EQ(readFile(name), c.written ? "new\r\n" : "old\r\n") << name;
            EXPECT_EQ(permissionsOf(name), c.before) << name;
            fs::permissions(name, perms::owner_read | perms::owner_write);
        }
    }
}

TEST_F(HostileFileTest, ANewFileTakesTheUsualPermissions) {
    const mode_t before = umask(022);
    EXPECT_TRUE(replaceTextFile("vexel5.sav", "new\r\n"));
    umask(before);
    EXPECT_EQ(permissionsOf("vexel5.sav"),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
}  // namespace vexel::testing
