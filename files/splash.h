#pragma once
// The splash image at start-up, and its coding in the picture file.

#include <cstdint>
#include <string_view>

namespace vexel {

// Shows the picture file's splash image until a key is pressed; the key is left in
// lastKey (0 for an extended key, whose second code stays waiting).
void showSplash(std::string_view name);

// Decodes one plane row of 80 bytes from the run-length codes that `nextByte` delivers:
// a code above 192 repeats the following byte (code AND 63) times, any other code is the
// byte itself. A run that would reach past the row is cut at its end.
template <typename NextByte, typename Store>
void decodePlaneRow(NextByte nextByte, Store store) {
    int column = 0;
    while (column < 80) {
        std::uint8_t value = nextByte();
        int count = 1;
        if (value > 192) {
            count = value & 63;
            value = nextByte();
        }
        for (; count > 0; --count, ++column)
            if (column < 80) store(column, value);
    }
}

}  // namespace vexel
