// The player's folders by the XDG rules: where F12's pictures go (Vexel/ in the pictures
// folder the desktop names, made when missing, or the game folder), and where the
// settings file is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/player_folders.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

TEST(PicturesFolder, TheDesktopsPicturesFolderOrTheGameFolder) {
    TemporaryDirectory directory;
    const std::string home = directory.path().string();
    const std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    setEnvironment("HOME", home.c_str());
    setEnvironment("XDG_CONFIG_HOME", nullptr);
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/Bilder");
    std::filesystem::create_directories(home + "/elsewhere");
    const struct {
        std::string dirs;  // user-dirs.dirs; "": none
        std::string folder;
    } cases[] = {
        {"", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder/Vexel/"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder/\"\n",
         home + "/Bilder/Vexel/"},
        {"XDG_PICTURES_DIR=\"" + home + "/elsewhere\"\n", home + "/elsewhere/Vexel/"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},         // the home folder: no pictures folder
        {"XDG_PICTURES_DIR=\"$HOME/Missing\"\n", ""},  // not there
        {"XDG_PICTURES_DIR=\"relative/pictures\"\n", ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(home + "/.config/user-dirs.dirs");
        if (!c.dirs.empty()) writeFile(home + "/.config/user-dirs.dirs", c.dirs);
        EXPECT_EQ(platform::picturesFolder(platform::readPlayerPlaces()), c.folder)
            << (c.dirs.empty() ? "no user-dirs.dirs" : c.dirs);
    }
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Bilder/Vexel")) << "made when missing";
    setEnvironment("HOME", saved.c_str());
}

// XDG_CONFIG_HOME when it is a whole path, else ~/.config; no whole path at all: none.
TEST(SettingsPath, TheConfigurationHomeOrTheHomeFoldersOwn) {
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = savedConfig ? savedConfig : "";
    const struct {
        const char* home;    // nullptr: not set
        const char* config;  // nullptr: not set
        const char* path;
    } cases[] = {
        {"/home/ann", "/home/ann/settings", "/home/ann/settings/vexel/settings"},
        {"/home/ann", nullptr, "/home/ann/.config/vexel/settings"},
        {"/home/ann", "relative", "/home/ann/.config/vexel/settings"},
        {"/home/ann", "", "/home/ann/.config/vexel/settings"},
        {nullptr, "/elsewhere", "/elsewhere/vexel/settings"},
        {nullptr, nullptr, ""},
        {"relative", nullptr, ""},
    };
    for (const auto& c : cases) {
        setEnvironment("HOME", c.home);
        setEnvironment("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(platform::settingsPath(platform::readPlayerPlaces()), c.path)
            << (c.home ? c.home : "no HOME") << ", " << (c.config ? c.config : "no XDG_CONFIG_HOME");
    }
    setEnvironment("HOME", savedHome.c_str());
    setEnvironment("XDG_CONFIG_HOME", savedConfig ? keptConfig.c_str() : nullptr);
}

}  // namespace
}  // namespace vexel::testing
