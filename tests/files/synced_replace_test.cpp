#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "files/access/file_access.h"
#include "files/high_scores.h"
#include "files/saved_game_file.h"
#include "tests/test_support.h"

namespace {

// What the test program's fsync saw: the file of each descriptor it was given, as it
// stood then; and whether it is to fail as a disk that cannot keep the data does.
struct SyncedFile {
    ino_t inode;
    off_t size;
};
std::vector<SyncedFile> syncedFiles;
bool syncsFail = false;

}  // namespace

// The test program's own fsync, which the linker takes before the C library's, so that
// the game's writer calls it as it would the system's: it notes the file and does the
// real sync, or fails with EIO when told to.
extern "C" int fsync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0) syncedFiles.push_back({info.st_ino, info.st_size});
    if (syncsFail) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace vexel::testing {
namespace {

struct GameFileCase {
    const char* what;
    const char* name;
    std::function<bool()> write;  // the game's own writer of that file
    std::string contents;         // what it writes
};

class SyncedReplaceTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        table[1] = {4321, "Synced"};
        score = 777;
        cases = {
            {"the high-score table", "vexel.his", [this] { return writeHighScores("vexel.his", table); },
             formatHighScores(table)},
            {"a saved game", "vexel2.sav", [] { return replaceTextFile("vexel2.sav", formatSavedGame()); },
             formatSavedGame()},
        };
    }
    void TearDown() override {
        syncsFail = false;
        syncedFiles.clear();
    }
    HighScoreTable table{};
    std::vector<GameFileCase> cases;
};

// The file that takes the game file's name was synced, whole, before it took it: a sync
// that fails leaves the old file in place and the write is said to have failed.
TEST_F(SyncedReplaceTest, AGameFileIsOnTheDiskBeforeItReplacesTheOldOne) {
    for (const GameFileCase& c : cases) {
        writeFile(c.name, "the old file\r\n");
        syncedFiles.clear();
        ASSERT_TRUE(c.write()) << c.what;
        struct stat now {};
        ASSERT_EQ(::stat(c.name, &now), 0) << c.what;
        ASSERT_EQ(syncedFiles.size(), 1u) << c.what << ": synced once";
        EXPECT_EQ(syncedFiles[0].inode, now.st_ino) << c.what << ": the file synced is the one that took the name";
        EXPECT_EQ(syncedFiles[0].size, static_cast<off_t>(c.contents.size())) << c.what << ": synced whole";

        writeFile(c.name, "the old file\r\n");
        syncsFail = true;
        EXPECT_FALSE(c.write()) << c.what << ": a sync that failed is a write that failed";
        syncsFail = false;
        EXPECT_EQ(readFile(c.name), "the old file\r\n") << c.what << ": the old file stays";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
            << c.what << ": no temporary left behind";
        std::filesystem::remove(c.name);
    }
}

}  // namespace
}  // namespace vexel::testing
