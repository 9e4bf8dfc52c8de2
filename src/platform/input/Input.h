#pragma once
// The engine's input of the current runtime, as the app reads it: touches,
// named buttons and axes, the pointer and the compass. Values change once a
// frame, at the very start of the frame (before scene loads, Start and
// Update), from what the device (InputDevice.h) holds then; everything read
// during a frame sees that frame's values.
//
// The input configuration defines the buttons "Fire1", "Fire2", "Fire3",
// "Jump", "Submit", "Cancel" and "Tap", and the axes "Horizontal",
// "Vertical", "Mouse X", "Mouse Y" and "Mouse ScrollWheel"; another name
// throws std::invalid_argument ("Input Button NAME is not setup" / "Input
// Axis NAME is not setup"), as the engine does. Pointer buttons are 0 to 6
// (others: std::out_of_range). Keys are read by key code (KeyCode.h).

#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Compass;

class Input {
public:
    static int touchCount();
    // std::out_of_range outside 0 .. touchCount - 1.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Went down this frame, is held, went up this frame.
    static bool GetButtonDown(std::string_view button);
    static bool GetButton(std::string_view button);
    static bool GetButtonUp(std::string_view button);

    // The key went down this frame, is held, went up this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels from the bottom-left corner, z 0.
    static Vector3 mousePosition();

    // This frame's value of the axis (0 unless the device gave one for it).
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }

    // The device compass (Compass.h).
    static Compass compass();

    static bool IsButtonName(std::string_view button) noexcept;
    static bool IsAxisName(std::string_view axis) noexcept;
};

}  // namespace Engine
