// The notice of devices coming and going that lets the window's wait do without a timer
// for new pads: every change SDL's own watch of /dev/input heeds wakes the wait, and
// what came is read so that the next wait sleeps again.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/sdl/input/device_watch.h"
#include "tests/test_support.h"

namespace vexel::platform {
namespace {

namespace fs = std::filesystem;

// Whether a wait on the watch's descriptors would wake now.
bool wakes(const DeviceWatch& watch) {
    pollfd waited[2]{};
    for (std::size_t i = 0; i < watch.count(); ++i) waited[i] = {watch.descriptors()[i], POLLIN, 0};
    return poll(waited, watch.count(), 0) > 0;
}

TEST(DeviceWatch, EveryChangeOfANodeWakesTheWaitOnceAndIsRead) {
    testing::TemporaryDirectory directory;
    const fs::path input = directory.path() / "input", node = input / "event7";
    fs::create_directory(input);
    DeviceWatch watch({input.string()}, false);
    ASSERT_TRUE(watch.watching());
    EXPECT_FALSE(wakes(watch)) << "nothing changed yet";
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"a node made", [&] { std::ofstream{node}; }},
        {"its permissions changed (udev opens it to the user)", [&] { chmod(node.c_str(), 0666); }},
        {"renamed", [&] { fs::rename(node, input / "event8"); }},
        {"removed", [&] { fs::remove(input / "event8"); }},
    };
    for (const auto& [change, make] : cases) {
        make();
        EXPECT_TRUE(wakes(watch)) << change;
        EXPECT_TRUE(watch.drain()) << change;
        EXPECT_FALSE(wakes(watch)) << change << ": read whole, the next wait sleeps";
        EXPECT_FALSE(watch.drain()) << change;
    }
}

// /dev/input exists only once the first input device has come.
TEST(DeviceWatch, AFolderMadeLaterIsWatchedFromItsMaking) {
    testing::TemporaryDirectory directory;
    const fs::path dev = directory.path(), input = dev / "input";
    DeviceWatch watch({input.string(), dev.string()}, false);
    ASSERT_TRUE(watch.watching());
    fs::create_directory(input);
    EXPECT_TRUE(watch.drain()) << "the folder's making is a change of the folder above";
    std::ofstream{input / "event0"};
    EXPECT_TRUE(wakes(watch)) << "a node in the new folder";
    EXPECT_TRUE(watch.drain());
}

TEST(DeviceWatch, NothingToWatchLeavesTheTimedLooks) {
    testing::TemporaryDirectory directory;
    const DeviceWatch watch({(directory.path() / "missing").string()}, false);
    EXPECT_FALSE(watch.watching());
    EXPECT_EQ(watch.count(), 0u);
}

}  // namespace
}  // namespace vexel::platform
