/*
 * Types keys into the scripted machine and reads them back through KeyPressed and ReadKey. Its
 * clock is virtual: only waiting moves it on, and a key given a time becomes readable once the
 * clock gets there.
 */
#include <gtest/gtest.h>

#include "platform/crt/crt.h"
#include "platform/crt/key_buffer.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

using KeyboardTest = PlatformTest;

TEST_F(KeyboardTest, AnExtendedKeyReadsAsZeroThenItsScanCode) {
    machine.typeExtended(scan::up);
    machine.type("a");
    ASSERT_TRUE(KeyPressed());
    // The 0 announces an extended key; the next read gives its scan code, before any key typed
    // later.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed()) << "the second half is still waiting";
    EXPECT_EQ(ReadKey(), 72);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, KeyPressedConsumesNothing) {
    machine.type("xy");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(ReadKey(), 'y');
}

TEST_F(KeyboardTest, TheBufferIsBoundedAndDropsWhatDoesNotFit) {
    platform::KeyBuffer buffer;
    for (int i = 0; i < platform::KeyBuffer::capacity; ++i) EXPECT_TRUE(buffer.push({static_cast<std::uint8_t>('a' + i), 0}));
    EXPECT_FALSE(buffer.push({'!', 0}));
    for (int i = 0; i < platform::KeyBuffer::capacity; ++i) EXPECT_EQ(buffer.read(), 'a' + i);
    EXPECT_FALSE(buffer.waiting());
    // An empty buffer also reads as 0, like the first half of an extended key, so waiting() has to
    // tell them apart.
    EXPECT_EQ(buffer.read(), 0);
}

TEST_F(KeyboardTest, ReadKeyWaitsForAKeyTypedLater) {
    machine.type("q", 250);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'q');
    EXPECT_EQ(machine.millis(), 250u);
}

TEST_F(KeyboardTest, KeysTypedLaterArriveDuringWaits) {
    machine.type("k", 3);
    Delay(2);
    EXPECT_FALSE(KeyPressed());
    // 2 + 1 reaches the arrival time of 3 exactly, which is enough.
    Delay(1);
    EXPECT_TRUE(KeyPressed());
}

TEST_F(KeyboardTest, ReadingPastTheScriptFailsInsteadOfHanging) {
    machine.type("z");
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_THROW(ReadKey(), platform::ScriptExhausted);
}

}  // namespace
}  // namespace vexel::testing
