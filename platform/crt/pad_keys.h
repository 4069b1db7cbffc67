#pragma once
// What a pad's buttons stand for, in the window and in the page alike: the d-pad acts as
// the arrow keys, A as Enter, B and Start as Escape, Back as Space. The other buttons
// stand for nothing.

#include <optional>

#include "platform/crt/key_buffer.h"
#include "platform/crt/key_codes.h"

namespace vexel::platform {

enum class PadButton { up, down, left, right, a, b, start, back };

struct PadKey {
    PadButton button;
    const char* name;  // as the page's facts name it
    KeyStroke stroke;
};

inline constexpr PadKey padKeys[] = {
    {PadButton::up, "up", {0, scan::up}},
    {PadButton::down, "down", {0, scan::down}},
    {PadButton::left, "left", {0, scan::left}},
    {PadButton::right, "right", {0, scan::right}},
    {PadButton::a, "a", {key::enter, scan::enter}},
    {PadButton::b, "b", {key::escape, scan::escape}},
    {PadButton::start, "start", {key::escape, scan::escape}},
    {PadButton::back, "back", {' ', scan::space}},
};

inline std::optional<KeyStroke> padKeyOf(PadButton button) {
    for (const PadKey& key : padKeys)
        if (key.button == button) return key.stroke;
    return std::nullopt;
}

}  // namespace vexel::platform
