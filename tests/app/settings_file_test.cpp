// The window's settings file on the disk, in a folder of the test's own: what a run reads
// from it, and what is in it after a run that changed some values, with the player
// editing it meanwhile or not.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/settings_file.h"
#include "platform/system/player_folders.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;
using platform::Scaling;
using platform::WindowSettings;

// The settings' place (XDG_CONFIG_HOME, or APPDATA on Windows) in the test's folder.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "APPDATA"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            setEnvironment(name, directory_.path().string().c_str());
        }
        path_ = platform::settingsPath(platform::readPlayerPlaces());
        fs::create_directories(fs::path(path_).parent_path());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) setEnvironment(name, value ? value->c_str() : nullptr);
    }
    const std::string& path() const { return path_; }

private:
    TemporaryDirectory directory_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    std::string path_;
};

std::optional<std::string> contentsOf(const fs::path& path) {
    if (!fs::exists(path)) return std::nullopt;
    return readFile(path.string());
}

// A run in the window: the settings read at its start, changed as the run changes them,
// the file edited by the player meanwhile when `meanwhile` is given, and kept at its end.
// What the program said on standard error in all that.
std::string runWith(void (*change)(WindowSettings&), const char* meanwhile, const std::string& path,
                    WindowSettings* read = nullptr) {
    ::testing::internal::CaptureStderr();
    const app::SettingsAtStart start = app::loadSettings(platform::readPlayerPlaces());
    WindowSettings settings = start.reading.settings;
    if (read != nullptr) *read = settings;
    change(settings);
    if (meanwhile != nullptr) writeFile(path, meanwhile);
    app::keepSettings(start, settings);
    return ::testing::internal::GetCapturedStderr();
}

void nothing(WindowSettings&) {}
void softer(WindowSettings& s) { s.volume = 70; }
void fullScreenSharp(WindowSettings& s) { s.fullScreen = true, s.scaling = Scaling::sharp; }
void everything(WindowSettings& s) { s.fullScreen = true, s.scaling = Scaling::sharp, s.volume = 70; }
void smaller(WindowSettings& s) { s.width = 1000, s.height = 750; }
void allFour(WindowSettings& s) { everything(s), smaller(s); }

// A line of every kind the file can hold: a comment, a blank line, each setting with its
// comment and then damaged after it, keys bound, a key no keyboard has, a key bound to
// none of the game's, an unknown setting and a line without "=".
constexpr const char* everyKindOfLine =
    "# every kind of line\n\n"
    "fullscreen = no # mine\nfullscreen = maybe\n"
    "window = 1280 x 960 # mine\nwindow = huge\n"
    "scaling = whole # mine\nscaling = blurry\n"
    "volume = 40 # mine\nvolume = 101\n"
    "key W = Up\nkey NoSuchKey = Up\nkey Q = Nowhere\n"
    "colour = red\njust words\n";

// A file that holds more than the 64 KB the game reads: a volume line on each side of
// the limit, and one astride it that must not be read cut ("volume = 1").
std::string longFile() {
    std::string text = "volume = 40\n";
    while (text.size() < 64 * 1024 - 5) text += "# a line of the player's own, to make the file long\n";
    text.resize(64 * 1024 - 5);
    text += "\nvolume = 10\nvolume = 20\n";
    return text;
}

TEST_F(SettingsFileTest, ARunWritesOnlyWhatItChangedAndKeepsEveryOtherByte) {
    const std::string tooLong = longFile();
    const struct {
        const char* name;
        std::optional<std::string> before;  // none: no file
        void (*change)(WindowSettings&);
        const char* meanwhile;  // the file as the player rewrote it during the run, if so
        std::optional<std::string> after;
        int volumeRead;
        const char* said;  // a part of what standard error says; "" for nothing
    } cases[] = {
        {"no file and no change: none made", std::nullopt, nothing, nullptr, std::nullopt, 100, ""},
        {"no file: a header and the change", std::nullopt, softer, nullptr,
         "# Vexel's window settings, kept by the game and yours to edit. See the README.\nvolume = 70\n", 100, ""},
        {"no change: the file as it was",
         "# mine\n\nvolume = 40 # soft\ncolour = red\n", nothing, nullptr, "# mine\n\nvolume = 40 # soft\ncolour = red\n",
         40, "unknown setting \"colour\""},
        {"comments, blank lines, order, unknown and damaged lines stay; the comment stays on its line",
         "# my settings\n\n  key W = Up\nvolume = 40   # a little softer\ncolour = red\nwindow = 100 x 100\nscaling = whole\n",
         softer, nullptr,
         "# my settings\n\n  key W = Up\nvolume = 70   # a little softer\ncolour = red\nwindow = 100 x 100\nscaling = whole\n",
         40, "settings line 6: window takes a size"},
        {"CR LF stays, and a new line ends in it too", "fullscreen = no\r\n# c\r\nvolume = 40\r\n", everything, nullptr,
         "fullscreen = yes\r\n# c\r\nvolume = 70\r\nscaling = sharp\r\n", 40, ""},
        {"a byte order mark is read past and kept", "\xEF\xBB\xBFvolume = 40\n", fullScreenSharp, nullptr,
         "\xEF\xBB\xBFvolume = 40\nfullscreen = yes\nscaling = sharp\n", 40, ""},
        {"a last line without its end", "volume = 40", softer, nullptr, "volume = 70", 40, ""},
        {"a new value after a last line without its end", "volume = 40", fullScreenSharp, nullptr,
         "volume = 40\nfullscreen = yes\nscaling = sharp\n", 40, ""},
        {"a damaged value stays, the new one goes in a line of its own", "volume = loud\n", softer, nullptr,
         "volume = loud\nvolume = 70\n", 100, "settings line 1: volume takes a number"},
        {"of two lines the one that counts changes", "volume = 10\nVolume=40\n", softer, nullptr, "volume = 10\nVolume=70\n",
         40, ""},
        {"a window's size in place", "window = 1280 x 960 # big\n", smaller, nullptr, "window = 1000 x 750 # big\n", 100, ""},
        {"a window's size new, in a line of its own", "volume = 40\n", smaller, nullptr, "volume = 40\nwindow = 1000 x 750\n",
         40, ""},
        {"every kind of line stays; each value changes in the good line that gave it", everyKindOfLine, allFour, nullptr,
         "# every kind of line\n\n"
         "fullscreen = yes # mine\nfullscreen = maybe\n"
         "window = 1000 x 750 # mine\nwindow = huge\n"
         "scaling = sharp # mine\nscaling = blurry\n"
         "volume = 70 # mine\nvolume = 101\n"
         "key W = Up\nkey NoSuchKey = Up\nkey Q = Nowhere\n"
         "colour = red\njust words\n",
         40, "settings line 4: fullscreen takes yes or no"},
        {"the player's value of a line they changed meanwhile wins; the rest of the run's goes in",
         "volume = 40\nscaling = whole\n", everything, "volume = 55\nscaling = whole\n# new\n",
         "volume = 55\nscaling = sharp\n# new\nfullscreen = yes\n", 40, ""},
        {"a line the player added meanwhile wins", "# mine\n", softer, "# mine\nvolume = 30\n", "# mine\nvolume = 30\n", 100,
         ""},
        {"a file the player emptied meanwhile stays empty", "volume = 40\n", softer, "", "", 40, ""},
        {"a binding of the game's own key is said, kept and not used", "key Escape = Up\nkey W = Up\n", softer, nullptr,
         "key Escape = Up\nkey W = Up\nvolume = 70\n", 100, "\"Escape\" is one of the game's own keys"},
        {"control characters are said escaped", "colour\x1b[31m = red\n", nothing, nullptr, "colour\x1b[31m = red\n", 100,
         "unknown setting \"colour\\x1b[31m\""},
        {"a file longer than 64 KB: whole lines read, never written", tooLong, softer, nullptr, tooLong, 40,
         "is longer than 64 KB"},
        {"a file made longer than 64 KB meanwhile is not written", "volume = 40\n", softer, tooLong.c_str(), tooLong, 40,
         "could not be read whole again"},
    };
    for (const auto& c : cases) {
        fs::remove(path());
        if (c.before) writeFile(path(), *c.before);
        WindowSettings read;
        const std::string said = runWith(c.change, c.meanwhile, path(), &read);
        EXPECT_EQ(contentsOf(path()), c.after) << c.name;
        EXPECT_EQ(read.volume, c.volumeRead) << c.name;
        if (*c.said == '\0') EXPECT_EQ(said, "") << c.name;
        else EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << c.name;
    }
}

// A settings file that is a link to a file elsewhere: that file is replaced, in its own
// folder, and the link stays; the killed writes' temporaries beside it go, the player's
// backups stay.
TEST_F(SettingsFileTest, ALinkIsFollowedAndStays) {
    const fs::path elsewhere = fs::path(path()).parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    writeFile((elsewhere / "mine").string(), "# linked\nvolume = 40\n");
    std::error_code error;
    fs::create_symlink(fs::path("elsewhere") / "mine", path(), error);
    if (error) GTEST_SKIP() << "this system makes no symbolic links";
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {"mine.vexel-writing-Ab12Cd", "mine.backup"}) {
        writeFile((elsewhere / name).string(), "left");
        fs::last_write_time(elsewhere / name, old);
    }
    EXPECT_EQ(runWith(softer, nullptr, path()), "");
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(readFile((elsewhere / "mine").string()), "# linked\nvolume = 70\n");
    EXPECT_FALSE(fs::exists(elsewhere / "mine.vexel-writing-Ab12Cd"));
    EXPECT_EQ(readFile((elsewhere / "mine.backup").string()), "left");
}

}  // namespace
}  // namespace vexel::testing
