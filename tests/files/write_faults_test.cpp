/*
 * Each test makes a write fail and then checks that the write reports failure and that the file
 * already on disk keeps its old bytes. The failures come from a file size limit, from a directory
 * standing where the file should be, and from a folder without write permission. The limit applies
 * to the whole process, so it is held by an object whose scope ends before other files are
 * written.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/game_state.h"
#include "files/access/file_access.h"
#include "files/high_scores.h"
#include "files/saved_game_file.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

// Files may grow only to `bytes` while it lives: a write past that fails, as on a full
// disk. The signal the system sends for it is ignored, as a program that checks its
// writes must.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
        // still raise the soft one back in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class WriteFaultTest : public GameTest {};

TEST_F(WriteFaultTest, AWriteThatFailsAtAnyByteLeavesTheOldFileWhole) {
    const std::string old = "old contents\r\n";
    HighScoreTable table{};
    table[1] = {777, "someone with a long name"};
    const std::string fresh = formatHighScores(table);
    // The last limit is one byte short of the new text, so no pass lets the write finish.
    for (rlim_t limit = 0; limit < fresh.size(); ++limit) {
        writeFile("vexel.his", old);
        bool written = true;
        {
            // The inner scope lifts the limit before the next pass writes the 14 bytes of the old
            // file, which a limit of 0 would refuse.
            FileSizeLimit full(limit);
            written = writeHighScores("vexel.his", table);
        }
        EXPECT_FALSE(written) << "at byte " << limit;
        EXPECT_EQ(readFile("vexel.his"), old) << "at byte " << limit;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
            << "no temporary file left behind";
    }
    EXPECT_TRUE(writeHighScores("vexel.his", table));
    EXPECT_EQ(readFile("vexel.his"), fresh);
}

TEST_F(WriteFaultTest, AFullDiskDuringASaveKeepsTheSlot) {
    writeFile("vexel3.sav", "the old game\r\n");
    score = 4242;
    // The saved text must be longer than 400 bytes, or the last pass would succeed.
    for (rlim_t limit : {0, 1, 100, 400}) {
        FileSizeLimit full(limit);
        EXPECT_FALSE(replaceTextFile("vexel3.sav", formatSavedGame()));
    }
    EXPECT_EQ(readFile("vexel3.sav"), "the old game\r\n");
}

TEST_F(WriteFaultTest, AFileReplacedByADirectoryIsNotOverwrittenOrReportedAsWritten) {
    std::filesystem::create_directory("vexel.his");
    EXPECT_FALSE(writeHighScores("vexel.his", HighScoreTable{}));
    EXPECT_TRUE(std::filesystem::is_directory("vexel.his"));
    EXPECT_EQ(readHighScores("vexel.his")[1], (HighScoreEntry{0, ""})) << "and reading it gives an empty table";
}

// A folder that may not be written: run as a user without rights to it, since the
// system lets root write anywhere.
TEST_F(WriteFaultTest, AFolderThatCannotBeWrittenKeepsItsFiles) {
    writeFile("vexel.his", "kept\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process has no right to change it. Exit
        // code 3 marks a failed drop, apart from 0 for a refused write and 1 for one that went
        // through.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (geteuid() != 0) chmod(".", 0555);
        HighScoreTable table{};
        table[1] = {1, "new"};
        _exit(writeHighScores("vexel.his", table) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child's chmod outlives it, so the parent restores the mode before an assertion can end
    // the test.
    chmod(".", 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was refused and said so";
    EXPECT_EQ(readFile("vexel.his"), "kept\r\n");
}

}  // namespace
}  // namespace vexel::testing
