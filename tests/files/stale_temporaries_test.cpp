#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "files/access/disk_files.h"
#include "files/access/file_access.h"
#include "files/game_files.h"
#include "files/high_scores.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

using StaleTemporariesTest = PlatformTest;

void makeOld(const std::string& name) {
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

// What a writer killed in its write left is removed at the next start; a temporary a
// running writer holds, a young one, a link of the pattern, and the player's other
// files stay.
TEST_F(StaleTemporariesTest, OnlyTheTemporariesOfKilledWritersGo) {
    for (const char* name : {"vexel.his.vexel-writing-Ab12Cd", "vexel3.sav.vexel-writing-zz99ZZ",
                             "vexel.his.vexel-writing-heldXY", "vexel.his.vexel-writing-young1",
                             "vexel.his.vexel-writing-toolong7", "notes.his.vexel-writing-Ab12Cd", "vexel.his"})
        writeFile(name, "some bytes");
    for (const char* name : {"vexel.his.vexel-writing-Ab12Cd", "vexel3.sav.vexel-writing-zz99ZZ",
                             "vexel.his.vexel-writing-heldXY", "vexel.his.vexel-writing-toolong7",
                             "notes.his.vexel-writing-Ab12Cd"})
        makeOld(name);
    fs::create_symlink("vexel.his", "vexel.his.vexel-writing-link00");
    const int held = ::open("vexel.his.vexel-writing-heldXY", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a copy of the game writing it now
    const pid_t child = fork();  // the lock is another process's, as another copy's would be
    ASSERT_GE(child, 0);
    if (child == 0) _exit(removeStaleTemporaries(".", {highScoreFileName, "vexel3.sav"}) == 2 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    ::close(held);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "two removed";
    for (const char* gone : {"vexel.his.vexel-writing-Ab12Cd", "vexel3.sav.vexel-writing-zz99ZZ"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const char* kept : {"vexel.his.vexel-writing-heldXY", "vexel.his.vexel-writing-young1",
                             "vexel.his.vexel-writing-toolong7", "notes.his.vexel-writing-Ab12Cd", "vexel.his"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::is_symlink("vexel.his.vexel-writing-link00"));
}

// A player's own copies of the game's files and of a replay, named as people name
// backups, stay however old they are; the game's own temporary beside them still goes.
TEST_F(StaleTemporariesTest, ThePlayersBackupsStay) {
    std::vector<std::string> targets = writtenFileNames();
    targets.emplace_back("run.rpl");
    std::vector<std::string> backups;
    for (const std::string& target : targets)
        for (const char* tail : {".backup", ".old001", ".Ab12Cd", ".XXXXXX", "~", ".vexel-writing-", ".vexel-writing-Ab12C",
                                 ".vexel-writing-Ab12Cd.bak", "-vexel-writing-Ab12Cd", ".vexel-writing-Ab 2Cd"})
            backups.push_back(target + tail);
    for (const std::string& name : backups) {
        writeFile(name, "the player's");
        makeOld(name);
    }
    const std::vector<std::string> own = {"vexel.his.vexel-writing-Ab12Cd", "run.rpl.vexel-writing-Zz09aB"};
    for (const std::string& name : own) {
        writeFile(name, "a killed write");
        makeOld(name);
    }
    EXPECT_EQ(removeStaleTemporaries(".", writtenFileNames()), 1);
    EXPECT_EQ(removeStaleTemporaries(".", {"run.rpl"}), 1);
    for (const std::string& name : backups) EXPECT_EQ(readFile(name), "the player's") << name;
    for (const std::string& name : own) EXPECT_FALSE(fs::exists(name)) << name;
}

// A writer killed in its write (by the system, at a file size limit) leaves its real
// temporary, which the sweep knows for what it is once it is old.
TEST_F(StaleTemporariesTest, TheTemporaryAKilledWriterLeftIsSwept) {
    writeFile("vexel.his", "the table\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0}, small{10, 10};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &small);
        _exit(replaceTextFile("vexel.his", std::string(100, 'x')) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed in its write";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 2u) << "the file and the temporary";
    for (const std::string& name : left) makeOld(name);
    EXPECT_EQ(removeStaleTemporaries(".", writtenFileNames()), 1);
    EXPECT_EQ(readFile("vexel.his"), "the table\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vexel::testing
