/*
 * Checks the two ways a key press becomes game input. Typed text goes through cp437FromUtf8, which
 * turns UTF-8 into single code page 437 bytes, while keys that type no text go through classicKey,
 * which gives a character and a scan code or nothing. Letters, and keypad digits under Num Lock,
 * get nothing from classicKey, and the full-screen keys are recognised by a separate check.
 */
#include <gtest/gtest.h>

#include "platform/crt/cp437.h"
#include "platform/sdl/input/key_translation.h"

namespace vexel::platform {
namespace {

TEST(TextInput, TypedTextBecomesCodePage437) {
    EXPECT_EQ(cp437FromUtf8("aZ 9~"), "aZ 9~");
    EXPECT_EQ(cp437FromUtf8("\xC3\xA9\xC3\x9C\xCE\xB1"), "\x82\x9A\xE0");  // é Ü α
    EXPECT_EQ(cp437FromUtf8("\xE2\x82\xAC!"), "!") << "the euro sign has no place";
    // FF can start no sequence, and C3 needs a continuation byte that x is not; both are dropped,
    // but the x after them must survive.
    EXPECT_EQ(cp437FromUtf8("\xFF\xC3x"), "x") << "broken UTF-8 is dropped";
    EXPECT_EQ(cp437FromUtf8("\t\x7F"), "") << "control characters are not typed";
}

// Fills in only the key symbol and the modifiers; the scancode stays zero, so the expected codes
// have to follow from those two.
SDL_Keysym key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.sym = sym;
    k.mod = mod;
    return k;
}

struct KeyCase {
    SDL_Keycode sym;
    Uint16 mod;
    // A character of 0 marks a key known by its scan code alone: Up is 0 with 72, while Enter is
    // 13 with 1Ch.
    std::uint8_t character, scanCode;
};

TEST(KeyTranslation, KeysThatTypeNoTextGetTheirPcCodes) {
    const KeyCase cases[] = {
        {SDLK_RETURN, KMOD_NONE, 13, 0x1C}, {SDLK_KP_ENTER, KMOD_NONE, 13, 0x1C}, {SDLK_ESCAPE, KMOD_NONE, 27, 0x01},
        {SDLK_BACKSPACE, KMOD_NONE, 8, 0x0E}, {SDLK_TAB, KMOD_NONE, 9, 0x0F},    {SDLK_UP, KMOD_NONE, 0, 72},
        {SDLK_LEFT, KMOD_NONE, 0, 75},        {SDLK_RIGHT, KMOD_NONE, 0, 77},    {SDLK_DOWN, KMOD_NONE, 0, 80},
        {SDLK_HOME, KMOD_NONE, 0, 0x47},      {SDLK_DELETE, KMOD_NONE, 0, 0x53}, {SDLK_F1, KMOD_NONE, 0, 0x3B},
        {SDLK_F10, KMOD_NONE, 0, 0x44},       {SDLK_KP_8, KMOD_NONE, 0, 72},     {SDLK_PAGEDOWN, KMOD_NONE, 0, 0x51},
    };
    for (const KeyCase& c : cases) {
        const auto stroke = classicKey(key(c.sym, c.mod));
        // Stops the test on a missing stroke, since the lines below dereference it.
        ASSERT_TRUE(stroke) << c.sym;
        EXPECT_EQ(stroke->character, c.character) << c.sym;
        EXPECT_EQ(stroke->scanCode, c.scanCode) << c.sym;
    }
    EXPECT_FALSE(classicKey(key(SDLK_a))) << "letters come as text";
    EXPECT_FALSE(classicKey(key(SDLK_KP_8, KMOD_NUM))) << "with Num Lock the keypad types digits";
    EXPECT_FALSE(classicKey(key(SDLK_F11)));
}

// Home and the page keys, grey or on the keypad, are the game's; with Alt they give the
// classic Alt codes, above every code the game reads, which the window keeps for itself.
// Alt with any other key is that key.
TEST(KeyTranslation, HomeAndThePageKeysAreTheGamesAndWithAltTheWindows) {
    // Alt moves Home from 47h (71) to 151, but Left keeps 75 with or without it.
    const KeyCase cases[] = {
        {SDLK_PAGEUP, KMOD_NONE, 0, 0x49},  {SDLK_KP_7, KMOD_NONE, 0, 0x47},      {SDLK_KP_9, KMOD_NONE, 0, 0x49},
        {SDLK_KP_3, KMOD_NONE, 0, 0x51},    {SDLK_HOME, KMOD_LSHIFT, 0, 0x47},    {SDLK_PAGEDOWN, KMOD_LCTRL, 0, 0x51},
        {SDLK_HOME, KMOD_LALT, 0, 151},     {SDLK_PAGEUP, KMOD_LALT, 0, 153},     {SDLK_PAGEDOWN, KMOD_RALT, 0, 161},
        {SDLK_KP_7, KMOD_LALT, 0, 151},     {SDLK_KP_9, KMOD_LALT, 0, 153},       {SDLK_KP_3, KMOD_LALT, 0, 161},
        {SDLK_LEFT, KMOD_LALT, 0, 75},      {SDLK_END, KMOD_LALT, 0, 0x4F},       {SDLK_F4, KMOD_LALT, 0, 0x3E},
        {SDLK_ESCAPE, KMOD_LALT, 27, 0x01}, {SDLK_KP_8, KMOD_LALT, 0, 72},
    };
    for (const KeyCase& c : cases) {
        const auto stroke = classicKey(key(c.sym, c.mod));
        ASSERT_TRUE(stroke) << c.sym << " with " << c.mod;
        EXPECT_EQ(stroke->character, c.character) << c.sym << " with " << c.mod;
        EXPECT_EQ(stroke->scanCode, c.scanCode) << c.sym << " with " << c.mod;
    }
    // Num Lock outweighs Alt: the same key with Alt alone gives 153.
    EXPECT_FALSE(classicKey(key(SDLK_KP_9, KMOD_NUM | KMOD_LALT))) << "with Num Lock the keypad types digits";
}

// F11 toggles by itself, but Return needs Alt, because alone it is the game's Enter.
TEST(KeyTranslation, FullScreenKeysNeverReachTheGame) {
    EXPECT_TRUE(isFullScreenToggle(key(SDLK_F11)));
    EXPECT_TRUE(isFullScreenToggle(key(SDLK_RETURN, KMOD_LALT)));
    EXPECT_FALSE(isFullScreenToggle(key(SDLK_RETURN)));
}

}  // namespace
}  // namespace vexel::platform
