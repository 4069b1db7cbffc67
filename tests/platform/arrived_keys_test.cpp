#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/crt/key_buffer.h"
#include "platform/sdl/input/arrived_keys.h"

namespace vexel::platform {
namespace {

// The queue of keys taken from the window between two passes is a ring of 64: keys that
// go round it many times, in bursts of every size up to a full ring, leave it all and in
// the order they came, each at the pass of its arrival.
TEST(ArrivedKeys, KeysGoingRoundTheRingComeOutAllAndInOrder) {
    const int bursts[] = {1, 5, 63, 64, 16, 17, 40, 64, 3, 64, 60, 7};
    ArrivedKeys arrived;
    keyBuffer.clear();
    std::uint8_t nextTyped = 1, nextRead = 1;
    std::uint64_t micros = 0;
    for (const int burst : bursts) {
        for (int i = 0; i < burst; ++i) {
            // A letter and an arrow key in turn: the arrow as 0 and its scan code.
            const KeyStroke key = nextTyped % 2 ? KeyStroke{nextTyped, 0, ++micros} : KeyStroke{0, nextTyped, ++micros};
            arrived.push(key);
            nextTyped = static_cast<std::uint8_t>(nextTyped % 250 + 1);
        }
        // The game reads the key buffer empty at each pass; a pass takes in at most what
        // the key buffer holds.
        const std::uint64_t lastArrival = micros;
        for (std::uint64_t pass = lastArrival - static_cast<std::uint64_t>(burst) + 16; !arrived.empty(); pass += 16) {
            arrived.release(pass);
            EXPECT_LE(keyBuffer.size(), KeyBuffer::capacity);
            while (keyBuffer.waiting()) {
                const std::uint8_t code = keyBuffer.read();
                const std::uint8_t expected = nextRead % 2 ? nextRead : 0;
                ASSERT_EQ(code, expected) << "burst of " << burst << ", key " << int(nextRead);
                if (code == 0) {
                    ASSERT_EQ(keyBuffer.read(), nextRead) << "burst of " << burst << ": its scan code";
                }
                nextRead = static_cast<std::uint8_t>(nextRead % 250 + 1);
            }
        }
    }
    EXPECT_EQ(nextRead, nextTyped) << "every key typed was read";
}

// A key stays in the queue until the pass its arrival belongs to (one that arrives at a
// pass's deadline is that pass's), and the keys behind it wait with it.
TEST(ArrivedKeys, AKeyWaitsForThePassOfItsArrival) {
    ArrivedKeys arrived;
    keyBuffer.clear();
    arrived.push({'b', 0, 1'000});
    arrived.push({'c', 0, 1'000});
    arrived.push({'d', 0, 3'000});
    EXPECT_FALSE(arrived.release(999));
    EXPECT_FALSE(keyBuffer.waiting());
    EXPECT_TRUE(arrived.release(2'000));
    EXPECT_EQ(keyBuffer.read(), 'b');
    EXPECT_EQ(keyBuffer.read(), 'c');
    EXPECT_FALSE(keyBuffer.waiting());
    EXPECT_FALSE(arrived.empty());
    EXPECT_TRUE(arrived.release(3'000));
    EXPECT_EQ(keyBuffer.read(), 'd');
    EXPECT_TRUE(arrived.empty());
}

}  // namespace
}  // namespace vexel::platform
