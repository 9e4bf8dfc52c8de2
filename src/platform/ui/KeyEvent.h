#pragma once
// One key typed while a text field is selected: a character, or an editing
// key. Input modules hand them out (BaseInputModule::PopKeyEvent) to the
// selected object's update-selected handler.

namespace Engine {

struct KeyEvent {
    enum class Key { None = 0, Backspace, Delete, Return, KeypadEnter, Escape, LeftArrow, RightArrow, Home, End };
    Key key = Key::None;
    // The typed character (Unicode), 0 for editing keys.
    char32_t character = 0;
};

}  // namespace Engine
