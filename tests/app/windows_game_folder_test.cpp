// The game folder on Windows (app/game_folder_windows.cpp): the shipped files beside
// vexel.exe are copied into the player's folder at every start, the picture file and the
// marker as shipped, the high scores only when nothing of that name is there; and the
// folder is %APPDATA%\Vexel.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_folder.h"
#include "platform/system/player_folders.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

class WindowsGameFolderTest : public ::testing::Test {
protected:
    WindowsGameFolderTest() {
        fs::create_directories("shipped");
        fs::create_directories("player");
        for (const char* name : {"EGAVGA.BGI", "vexel.pic", "vexel.his"})
            writeFile(std::string("shipped\\") + name, std::string("shipped ") + name);
    }
    std::string copy() { return app::copyShippedFiles(full("shipped"), full("player")); }
    static std::string full(const char* name) { return fs::absolute(name).string(); }

    TemporaryDirectory directory;
};

TEST_F(WindowsGameFolderTest, TheShippedFilesFollowTheGameAndTheScoresStayThePlayers) {
    ASSERT_EQ(copy(), "");
    for (const char* name : {"EGAVGA.BGI", "vexel.pic", "vexel.his"})
        EXPECT_EQ(readFile(std::string("player\\") + name), std::string("shipped ") + name) << name;

    // A later start, after the player's games and a new version of the game.
    writeFile("player\\vexel.his", "1234 Player\r\n");
    writeFile("shipped\\vexel.pic", "a newer picture file");
    writeFile("player\\EGAVGA.BGI", "changed by hand");
    ASSERT_EQ(copy(), "");
    EXPECT_EQ(readFile("player\\vexel.pic"), "a newer picture file");
    EXPECT_EQ(readFile("player\\EGAVGA.BGI"), "shipped EGAVGA.BGI");
    EXPECT_EQ(readFile("player\\vexel.his"), "1234 Player\r\n");
    for (const auto& entry : fs::directory_iterator("player"))
        EXPECT_EQ(entry.path().filename().string().find(".his."), std::string::npos) << "a temporary was left";
}

TEST_F(WindowsGameFolderTest, WhatCannotBeCopiedIsSaid) {
    // Something other than a file at the high scores' name is the player's too.
    fs::create_directory("player\\vexel.his");
    EXPECT_EQ(copy(), "");
    EXPECT_TRUE(fs::is_directory("player\\vexel.his"));

    fs::remove("shipped\\vexel.pic");
    EXPECT_EQ(copy(), "the shipped file " + full("shipped") + "\\vexel.pic cannot be read");

    writeFile("shipped\\vexel.pic", "picture");
    ASSERT_NE(::SetFileAttributesA("player\\vexel.pic", FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_EQ(copy(), "cannot copy vexel.pic into " + full("player"));
    ::SetFileAttributesA("player\\vexel.pic", FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsGameFolder, IsThePlayersRoamingApplicationData) {
    const std::string kept = std::getenv("APPDATA") != nullptr ? std::getenv("APPDATA") : "";
    const struct {
        const char* appData;
        const char* folder;
    } cases[] = {
        {"C:\\Users\\Ann\\AppData\\Roaming", "C:\\Users\\Ann\\AppData\\Roaming\\Vexel"},
        {"\\\\server\\Ann", "\\\\server\\Ann\\Vexel"},
        {"Roaming", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        ::_putenv_s("APPDATA", c.appData);
        EXPECT_EQ(platform::applicationDataFolder(platform::readPlayerPlaces()), c.folder) << c.appData;
    }
    ::_putenv_s("APPDATA", kept.c_str());
}

}  // namespace
}  // namespace vexel::testing
