// The window's settings: the file read line by line (good lines taken, damaged and
// unknown ones and bindings of the game's own keys said, with the file's control
// characters escaped); and in a window (SDL's dummy display), the keys of the player's
// choice and the window's own keys.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "app/run_modes.h"
#include "platform/backend/backend.h"
#include "platform/crt/crt.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings/window_settings.h"

namespace vexel::platform {
namespace {

// Feeds one settings text to readSettings and compares the parsed values and the complaints, then
// runs an SdlBackend on settings read the same way and checks how it answers key presses. In the
// second test, keysAfter pushes Press values into SDL's event queue, gives the backend time to
// take them, and collects what the game would read through KeyPressed and ReadKey. The backend
// writes its changes back into the test's own settings object, so the presses build on each other:
// each expected volume or scaling depends on the steps before it.
TEST(WindowSettings, GoodLinesAreTakenAndOthersSaidAndKept) {
    const struct {
        const char* line;
        const char* complaint;  // "" when the line is good
    } cases[] = {
        {"fullscreen = yes", ""},
        {"window = 1280 x 960", ""},
        {"scaling = sharp", ""},
        {"volume = 40   # a little softer", ""},
        {"key W = Up", ""},
        {"key Keypad 5 = Space", ""},
        {"key Q = F10", ""},
        {"# a comment", ""},
        {"", ""},
        {"volume = 101", "settings line 10: volume takes a number from 0 to 100, ignored"},
        {"volume = loud", "settings line 11: volume takes a number from 0 to 100, ignored"},
        {"window = 100 x 100", "settings line 12: window takes a size such as 1280 x 960, ignored"},
        {"window = 1280", "settings line 13: window takes a size such as 1280 x 960, ignored"},
        {"scaling = blurry", "settings line 14: scaling takes whole or sharp, ignored"},
        {"fullscreen = maybe", "settings line 15: fullscreen takes yes or no, ignored"},
        {"key NoSuchKey = Up", "settings line 16: no key is named \"NoSuchKey\", ignored"},
        {"key E = Jump", "settings line 17: the game has no key \"Jump\", ignored"},
        {"colour = red", "settings line 18: unknown setting \"colour\", ignored"},
        {"just words", "settings line 19: no \"name = value\", ignored"},
        {"key Escape = Up", "settings line 20: \"Escape\" is one of the game's own keys and stays the game's, ignored"},
        {"key Home = Left", "settings line 21: \"Home\" is one of the game's own keys and stays the game's, ignored"},
        {"key F12 = Space", "settings line 22: \"F12\" is one of the game's own keys and stays the game's, ignored"},
        {"key Keypad 8 = Down", "settings line 23: \"Keypad 8\" is one of the game's own keys and stays the game's, ignored"},
        {"key Keypad Enter = Space",
         "settings line 24: \"Keypad Enter\" is one of the game's own keys and stays the game's, ignored"},
        {"k\x1b]0;title\x07\xc2\x9b = 1 # \x1b[2J", "settings line 25: unknown setting \"k\\x1b]0;title\\x07\\xc2\\x9b\", ignored"},
        {"naïve = 1", "settings line 26: unknown setting \"naïve\", ignored"},
        {"key 1 = Enter", ""},
    };
    std::string text;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        text += std::string(c.line) + "\n";
        // Good lines add nothing here, so comparing the whole list also proves that they raise no
        // complaint and that complaints come in file order.
        if (*c.complaint != '\0') expected.emplace_back(c.complaint);
    }
    const SettingsReading reading = readSettings(text);
    EXPECT_EQ(reading.complaints, expected);
    const WindowSettings& read = reading.settings;
    EXPECT_TRUE(read.fullScreen);
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 960);
    EXPECT_EQ(read.scaling, Scaling::sharp);
    EXPECT_EQ(read.volume, 40);
    // An assertion that stops the test, because the lines below index the list. The four are W,
    // Keypad 5, Q and 1; the refused bindings must leave no entry.
    ASSERT_EQ(read.aliases.size(), 4u);
    EXPECT_EQ(read.aliases[0].sym, SDLK_w);
    EXPECT_EQ(read.aliases[0].stroke.scanCode, 0x48);
    EXPECT_EQ(read.aliases[1].sym, SDLK_KP_5);
    EXPECT_EQ(read.aliases[1].stroke.character, ' ');
    EXPECT_EQ(read.aliases[2].stroke.scanCode, 0x44);
    EXPECT_EQ(read.aliases[3].sym, SDLK_1);
    EXPECT_EQ(readSettings("").settings.volume, 100) << "no file: the defaults";
}

// A key pressed with its modifiers, as SDL reports it.
struct Press {
    // Not explicit, so a bare key code in a list becomes a press without modifiers.
    Press(SDL_Keycode pressed, Uint16 held = KMOD_NONE) : sym(pressed), mod(held) {}
    SDL_Keycode sym;
    Uint16 mod;
};

// Keys pushed into SDL's queue as a keyboard would, then a pass that takes them.
std::vector<int> keysAfter(SdlBackend& machine, std::initializer_list<Press> presses) {
    for (const Press& press : presses) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = press.sym;
        // Pushed events leave SDL's own modifier state alone, so the held keys have to travel in
        // the event itself.
        event.key.keysym.mod = press.mod;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(press.sym);
        SDL_PushEvent(&event);
    }
    for (int pass = 0; pass < 3; ++pass) machine.sleepUntil(machine.nowMicros() + 1000);
    // Read until nothing is left, so one call's keys cannot leak into the next. An extended key
    // gives two entries, 0 and then its scan code: Up is 0, 0x48.
    std::vector<int> keys;
    while (KeyPressed()) keys.push_back(ReadKey());
    return keys;
}

TEST(WindowSettings, AliasesActAsTheGamesKeysAndTheWindowKeysChangeTheSettings) {
    // The drivers must be named before SDL starts its video and audio, or it would look for a real
    // display and sound device.
    testing::setEnvironment("SDL_VIDEODRIVER", "dummy");
    testing::setEnvironment("SDL_AUDIODRIVER", "dummy");
    // Declared before the backend, so it outlives the machine that changes it.
    WindowSettings settings = readSettings("key W = Up\nkey A = Left\nvolume = 95\n").settings;
    SdlBackend machine(settings, app::readWindowEnvironment());
    BackendScope scope(machine);
    EXPECT_EQ(keysAfter(machine, {SDLK_w, SDLK_a, SDLK_UP}), (std::vector<int>{0, 0x48, 0, 0x4B, 0, 0x48}))
        << "an alias acts as its key; the game's own key still works";
    EXPECT_EQ(keysAfter(machine, {SDLK_HOME, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_KP_7, SDLK_KP_9, SDLK_KP_3}),
              (std::vector<int>{0, 0x47, 0, 0x49, 0, 0x51, 0, 0x47, 0, 0x49, 0, 0x51}))
        << "Home and the page keys are the game's";
    EXPECT_EQ(settings.volume, 95);
    EXPECT_EQ(settings.scaling, Scaling::whole);
    // The inner braces make one press with Alt held; without them the list would be two separate
    // presses.
    EXPECT_EQ(keysAfter(machine, {{SDLK_PAGEUP, KMOD_LALT}}), std::vector<int>{}) << "the window's keys reach no game";
    EXPECT_EQ(settings.volume, 100) << "louder, to full at most";
    // Either Alt counts, and keypad 3 stands in for Page Down: three presses take the volume from
    // 100 to 70.
    keysAfter(machine, {{SDLK_PAGEDOWN, KMOD_LALT}, {SDLK_PAGEDOWN, KMOD_RALT}, {SDLK_KP_3, KMOD_LALT}});
    EXPECT_EQ(settings.volume, 70);
    EXPECT_EQ(keysAfter(machine, {{SDLK_HOME, KMOD_LALT}}), std::vector<int>{});
    EXPECT_EQ(settings.scaling, Scaling::sharp);
    keysAfter(machine, {{SDLK_KP_7, KMOD_LALT}});
    EXPECT_EQ(settings.scaling, Scaling::whole);
    EXPECT_EQ(keysAfter(machine, {{SDLK_LEFT, KMOD_LALT}, {SDLK_END, KMOD_LALT}}), (std::vector<int>{0, 0x4B, 0, 0x4F}))
        << "Alt with another key is that key, as before";
    EXPECT_EQ(settings.volume, 70);
    EXPECT_EQ(settings.scaling, Scaling::whole);
}

}  // namespace
}  // namespace vexel::platform
