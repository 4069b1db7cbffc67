#include <gtest/gtest.h>

#include <string>

#include "platform/crt/cp437.h"

namespace vexel::platform {
namespace {

struct TypedCase {
    const char* typed;  // UTF-8, as a text event brings it
    std::string codes;  // what reaches the key buffer
};

// Code page 437 shows a symbol at each code below 20h. The symbols at the codes the game
// reads as keys (bell, Backspace, Tab, line feed, Enter, Escape) are never typed, so a
// player who types them does not press those keys; every other one, the neighbours of
// Enter and Escape among them, is typed as its code.
TEST(TypedSymbols, SymbolsAtTheCodesOfKeysAreNotTypedAndTheOthersAre) {
    const TypedCase cases[] = {
        {"\xE2\x98\xBA", "\x01"},  // ☺
        {"\xE2\x99\xA0", "\x06"},  // ♠
        {"\xE2\x80\xA2", ""},      // • at 07h, the bell
        {"\xE2\x97\x98", ""},      // ◘ at 08h, Backspace
        {"\xE2\x97\x8B", ""},      // ○ at 09h, Tab
        {"\xE2\x97\x99", ""},      // ◙ at 0Ah, line feed
        {"\xE2\x99\x82", "\x0B"},  // ♂
        {"\xE2\x99\x80", "\x0C"},  // ♀
        {"\xE2\x99\xAA", ""},      // ♪ at 0Dh, Enter
        {"\xE2\x99\xAB", "\x0E"},  // ♫
        {"\xE2\x98\xBC", "\x0F"},  // ☼
        {"\xE2\x86\x92", "\x1A"},  // →
        {"\xE2\x86\x90", ""},      // ← at 1Bh, Escape
        {"\xE2\x88\x9F", "\x1C"},  // ∟
        {"\xE2\x86\x94", "\x1D"},  // ↔
        {"\xE2\x96\xBC", "\x1F"},  // ▼
        {"\xE2\x8C\x82", "\x7F"},  // ⌂
        {"\r", ""},                // what Ctrl+M may bring as text
        {"\x1B", ""},              // what Ctrl+[ may bring as text
        {"\n\a\b", ""},
        {"a\xE2\x99\xAA" "b\xE2\x86\x90" "c", "abc"},
        {"\xE2\x99\xAB\xE2\x99\xAA\xE2\x88\x9F", "\x0E\x1C"},
    };
    for (const TypedCase& c : cases) EXPECT_EQ(cp437FromUtf8(c.typed), c.codes) << "typed \"" << c.typed << "\"";
}

}  // namespace
}  // namespace vexel::platform
