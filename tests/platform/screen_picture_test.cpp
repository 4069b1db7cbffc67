#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif
#include <filesystem>

#include "platform/graphics/graph.h"
#include "platform/picture/png_file.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

using ScreenPictureTest = GameTest;

// The picture goes into a file made new: a link or a file already at the name is left
// as it is, and the picture written whole reads back as the screen.
TEST_F(ScreenPictureTest, APictureIsMadeNewNeverThroughALinkOrOverAFile) {
    writeFile("outside.txt", "the player's own file");
#ifndef _WIN32  // Wine makes no symbolic links through Windows' calls
    fs::create_symlink(fs::absolute("outside.txt"), "linked.png");
    EXPECT_FALSE(platform::writeScreenPngAsNew("linked.png"));
#endif
    writeFile("taken.png", "a picture of before");
    EXPECT_FALSE(platform::writeScreenPngAsNew("taken.png"));
    EXPECT_EQ(readFile("outside.txt"), "the player's own file");
    EXPECT_EQ(readFile("taken.png"), "a picture of before");
    SetColor(14);
    Line(0, 0, 639, 479);
    ASSERT_TRUE(platform::writeScreenPngAsNew("new.png"));
    const auto picture = platform::readPng("new.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->pixels[0], 0xFFFFFF55u) << "yellow where the line starts";
}

// On a full disk (here a file-size limit of 100 bytes) the picture cannot be written
// whole: that is said, and no file of it is left.
TEST_F(ScreenPictureTest, APictureThatCannotBeWrittenWholeLeavesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the full disk is a file-size limit in a forked child here; on Windows a small disk of its own";
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{100, 100};
        setrlimit(RLIMIT_FSIZE, &size);
        bool thrown = false;
        try {
            platform::writeScreenPngAsNew("full.png");
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        _exit(thrown && !fs::exists("full.png") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure said, and no file left";
#endif
}

}  // namespace
}  // namespace vexel::testing
