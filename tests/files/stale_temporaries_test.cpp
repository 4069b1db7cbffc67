#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "files/access/disk_files.h"
#include "files/high_scores.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

using StaleTemporariesTest = PlatformTest;

void makeOld(const char* name) {
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

// What a writer killed in its write left is removed at the next start; a temporary a
// running writer holds, a young one, a link of the pattern, and the player's other
// files stay.
TEST_F(StaleTemporariesTest, OnlyTheTemporariesOfKilledWritersGo) {
    for (const char* name : {"vexel.his.Ab12Cd", "vexel3.sav.zz99ZZ", "vexel.his.heldXY", "vexel.his.young1",
                             "vexel.his.toolong7", "notes.his.Ab12Cd", "vexel.his"})
        writeFile(name, "some bytes");
    for (const char* name : {"vexel.his.Ab12Cd", "vexel3.sav.zz99ZZ", "vexel.his.heldXY", "vexel.his.toolong7",
                             "notes.his.Ab12Cd"})
        makeOld(name);
    fs::create_symlink("vexel.his", "vexel.his.link00");
    const int held = ::open("vexel.his.heldXY", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a copy of the game writing it now
    const pid_t child = fork();  // the lock is another process's, as another copy's would be
    ASSERT_GE(child, 0);
    if (child == 0) _exit(removeStaleTemporaries(".", {highScoreFileName, "vexel3.sav"}) == 2 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    ::close(held);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "two removed";
    for (const char* gone : {"vexel.his.Ab12Cd", "vexel3.sav.zz99ZZ"}) EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const char* kept : {"vexel.his.heldXY", "vexel.his.young1", "vexel.his.toolong7", "notes.his.Ab12Cd", "vexel.his"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::is_symlink("vexel.his.link00"));
}

}  // namespace
}  // namespace vexel::testing
