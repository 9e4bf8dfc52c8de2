/*
 * Answers the app's input queries from the frame values that InputDevice::BeginFrame fills,
 * keeping no state of its own. Names and indexes are checked before the lookup, so a misspelt name
 * throws while a valid one the device has not reported reads as released or 0.
 */
#include "platform/input/Input.h"

#include <array>
#include <stdexcept>
#include <string>

#include "platform/input/Compass.h"
#include "platform/input/InputDevice.h"

namespace Engine {

namespace {

// InputDevice checks names through IsButtonName and IsAxisName too, so a name added to these
// tables is accepted both when setting and when reading.
constexpr std::array<std::string_view, 7> kButtons = {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel", "Tap"};
constexpr std::array<std::string_view, 5> kAxes = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};

const InputDevice::Frame& FrameOf() { return InputDevice::Instance().frame(); }

void CheckButton(std::string_view button) {
    if (!Input::IsButtonName(button)) throw std::invalid_argument("Input Button " + std::string(button) + " is not setup");
}

// The upper bound matches the seven-element mouse arrays in InputDevice, which are indexed without
// another check.
int CheckedMouse(int button) {
    if (button < 0 || button > 6) throw std::out_of_range("Invalid mouse button index " + std::to_string(button));
    return button;
}

bool Flag(const std::map<std::string, bool, std::less<>>& flags, std::string_view button) {
    CheckButton(button);
    auto it = flags.find(button);
    // A button gets an entry only once it has been set or, for "Tap", touched; no entry means
    // false.
    return it != flags.end() && it->second;
}

}  // namespace

bool Input::IsButtonName(std::string_view button) noexcept {
    for (auto b : kButtons)
        if (b == button) return true;
    return false;
}

bool Input::IsAxisName(std::string_view axis) noexcept {
    for (auto a : kAxes)
        if (a == axis) return true;
    return false;
}

int Input::touchCount() { return static_cast<int>(FrameOf().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = FrameOf().touches;
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) + " out of bounds");
    // This returns a copy, which stays valid after the frame, whereas touches() returns a
    // reference to the vector that the next BeginFrame clears and refills.
    return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return FrameOf().touches; }

bool Input::GetButtonDown(std::string_view button) { return Flag(FrameOf().buttonDown, button); }
bool Input::GetButton(std::string_view button) { return Flag(FrameOf().buttonHeld, button); }
bool Input::GetButtonUp(std::string_view button) { return Flag(FrameOf().buttonUp, button); }

namespace {
// Unlike buttons, keys have no table of valid codes: a code that was never set simply reads false.
bool KeyFlag(const std::map<int, bool>& flags, KeyCode key) {
    auto it = flags.find(static_cast<int>(key));
    return it != flags.end() && it->second;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) { return KeyFlag(FrameOf().keyDown, key); }
bool Input::GetKey(KeyCode key) { return KeyFlag(FrameOf().keyHeld, key); }
bool Input::GetKeyUp(KeyCode key) { return KeyFlag(FrameOf().keyUp, key); }

bool Input::GetMouseButtonDown(int button) { return FrameOf().mouseDown[CheckedMouse(button)]; }
bool Input::GetMouseButton(int button) { return FrameOf().mouseHeld[CheckedMouse(button)]; }
bool Input::GetMouseButtonUp(int button) { return FrameOf().mouseUp[CheckedMouse(button)]; }

Vector3 Input::mousePosition() { return FrameOf().mousePosition; }

float Input::GetAxis(std::string_view axis) {
    if (!IsAxisName(axis)) throw std::invalid_argument("Input Axis " + std::string(axis) + " is not setup");
    const auto& axes = FrameOf().axes;
    auto it = axes.find(axis);
    // Axis entries last one frame, so a missing entry is the normal case for an axis not set since
    // the previous frame.
    return it == axes.end() ? 0.0f : it->second;
}

// The handle is empty; each of its methods looks up the device when called.
Compass Input::compass() { return {}; }

}  // namespace Engine
