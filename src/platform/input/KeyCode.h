#pragma once
// Keyboard keys by the engine's key codes. Only the keys the app reads are
// named; any other code is a valid key too.

namespace Engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    G = 103,
    H = 104,
    R = 114,
    S = 115,
    F1 = 282,
};

}  // namespace Engine
