#pragma once
// The input device of the current runtime (a Runtime service): what fingers,
// buttons, pointer, axes and compass report. Tests (and a device bridge) set
// it between frames; Input reads a frame's values from it at the start of
// that frame (Input.h). Nothing is ever set in `zorvik`, so it has no input.
//
// Touches: a finger put down shows as Began in the next frame, then Moved
// (with its movement) in frames after a move, or Stationary; a finger lifted
// shows as Ended (or Canceled) for one frame and is then gone. A finger put
// down and lifted before one frame shows Began, then Ended. Touches are in
// the order their fingers went down.
// Buttons and the pointer: "held" is the state at the frame's start; down and
// up are the changes since the previous frame. The screen is the tap button:
// "Tap" is held in every frame in which a finger is on it (Began, Moved or
// Stationary), as well as while it is set held.
// Axes: a value applies to the next frame only and is 0 after it.
//
//   auto& device = Engine::InputDevice::Instance();
//   device.TouchDown(0, {500, 1000});
//   device.SetButton("Tap", true);
//   h.StepFrames(1);   // Input::GetButtonDown("Tap"), touch 0 Began
//   device.TouchMove(0, {520, 1000});
//   device.SetButton("Tap", false);
//   h.StepFrames(1);   // GetButtonUp("Tap"), touch 0 Moved by (20, 0)

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Runtime;

class InputDevice {
public:
    explicit InputDevice(Runtime& runtime);
    ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    static InputDevice& Instance();

    // --- Fingers (ids are the device's; a finger already down is moved) ---
    void TouchDown(int fingerId, const Vector2& position);
    // Ignored for a finger that is not down.
    void TouchMove(int fingerId, const Vector2& position);
    void TouchUp(int fingerId);
    void TouchCancel(int fingerId);

    // --- Buttons, pointer, axes (names as Input.h; std::invalid_argument otherwise) ---
    void SetButton(std::string_view button, bool held);
    void SetMouseButton(int button, bool held);
    void SetMousePosition(const Vector3& position);
    void SetAxis(std::string_view axis, float value);
    // Held or released; its down and up show in the next frame as a button's.
    void SetKey(KeyCode key, bool held);

    // --- Compass ---
    void SetCompass(float magneticHeading, float trueHeading, float headingAccuracy = 0,
                    const Vector3& rawVector = {});

    // --- The frame's values (Input reads these) ---
    struct Frame {
        std::vector<Touch> touches;
        std::map<std::string, bool, std::less<>> buttonHeld, buttonDown, buttonUp;
        bool mouseHeld[7] = {}, mouseDown[7] = {}, mouseUp[7] = {};
        Vector3 mousePosition;
        std::map<std::string, float, std::less<>> axes;
        std::map<int, bool> keyHeld, keyDown, keyUp;
    };
    const Frame& frame() const noexcept { return m_frame; }

    struct CompassState {
        bool enabled = false;
        float magneticHeading = 0, trueHeading = 0, headingAccuracy = 0;
        Vector3 rawVector;
        double timestamp = 0;
    };
    CompassState compass;

    // Takes the device's state into the frame's values (the frame's first
    // hook calls it).
    void BeginFrame();

private:
    struct Finger {
        int id;
        Vector2 position;
        Vector2 reported;     // position in the last frame
        double changed_s = 0; // unscaled time of the last reported change
        bool began = true;    // not yet reported
        bool lifted = false;
        bool cancelled = false;
        bool gone = false;    // its end was reported
    };

    Runtime& m_runtime;
    int m_hook = 0;
    std::vector<Finger> m_fingers;
    std::map<std::string, bool, std::less<>> m_buttons;
    bool m_mouse[7] = {};
    Vector3 m_mousePosition;
    std::map<std::string, float, std::less<>> m_axes;
    std::map<int, bool> m_keys;
    Frame m_frame;
};

}  // namespace Engine
