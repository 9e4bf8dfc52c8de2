/*
 * Collects what fingers, buttons, keys, pointer and axes report between frames and turns it into
 * one consistent set of frame values. The setters change only the pending state; BeginFrame,
 * hooked in as the first step of a frame, compares it with the previous frame to work out touch
 * phases and down and up changes. The compass is the exception, as its state is read directly and
 * not copied into the frame.
 */
#include "platform/input/InputDevice.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace Engine {

namespace {

// The frame's first hook: before scene loads (order 0) and everything after.
constexpr int kLatchOrder = std::numeric_limits<int>::min();

void CheckButton(std::string_view button) {
    if (!Input::IsButtonName(button)) throw std::invalid_argument("Input Button " + std::string(button) + " is not setup");
}

}  // namespace

InputDevice::InputDevice(Runtime& runtime) : m_runtime(runtime) {
    // The hook captures this, so the destructor has to remove it before the object goes away.
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::SceneLoad, kLatchOrder, [this] { BeginFrame(); });
}

InputDevice::~InputDevice() {
    // The loop may already be gone at teardown; then there is no hook left to remove.
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
}

InputDevice& InputDevice::Instance() { return Runtime::Get().Service<InputDevice>(); }

void InputDevice::TouchDown(int fingerId, const Vector2& position) {
    for (auto& f : m_fingers)
        if (f.id == fingerId && !f.lifted) {
            f.position = position;
            return;
        }
    // The second position is the last reported one; starting both equal means later movement is
    // measured from where the finger landed.
    m_fingers.push_back(Finger{fingerId, position, position});
}

void InputDevice::TouchMove(int fingerId, const Vector2& position) {
    for (auto& f : m_fingers)
        if (f.id == fingerId && !f.lifted) f.position = position;
}

void InputDevice::TouchUp(int fingerId) {
    // The finger is only marked here, because its end still has to be reported. As lifted entries
    // are skipped by the searches, the same id can go down again at once as a new entry.
    for (auto& f : m_fingers)
        if (f.id == fingerId && !f.lifted) f.lifted = true;
}

void InputDevice::TouchCancel(int fingerId) {
    for (auto& f : m_fingers)
        if (f.id == fingerId && !f.lifted) {
            f.lifted = true;
            f.cancelled = true;
        }
}

void InputDevice::SetButton(std::string_view button, bool held) {
    CheckButton(button);
    auto it = m_buttons.find(button);
    if (it == m_buttons.end())
        m_buttons.emplace(std::string(button), held);
    else
        it->second = held;
}

void InputDevice::SetMouseButton(int button, bool held) {
    if (button < 0 || button > 6) throw std::out_of_range("Invalid mouse button index " + std::to_string(button));
    m_mouse[button] = held;
}

void InputDevice::SetKey(KeyCode key, bool held) { m_keys[static_cast<int>(key)] = held; }

void InputDevice::SetMousePosition(const Vector3& position) { m_mousePosition = position; }

void InputDevice::SetAxis(std::string_view axis, float value) {
    if (!Input::IsAxisName(axis)) throw std::invalid_argument("Input Axis " + std::string(axis) + " is not setup");
    // Setting an axis twice before a frame keeps the last value; the values are not added up.
    m_axes.insert_or_assign(std::string(axis), value);
}

void InputDevice::SetCompass(float magneticHeading, float trueHeading, float headingAccuracy, const Vector3& rawVector) {
    compass.magneticHeading = magneticHeading;
    compass.trueHeading = trueHeading;
    compass.headingAccuracy = headingAccuracy;
    compass.rawVector = rawVector;
    compass.timestamp = Time::unscaledTime();
}

void InputDevice::BeginFrame() {
    const double now = Time::unscaledTime();
    // Fingers reported as ended or cancelled last frame are gone.
    std::erase_if(m_fingers, [](const Finger& f) { return f.gone; });
    // The touches are rebuilt from the fingers each frame, in the order the fingers went down.
    m_frame.touches.clear();
    for (auto& f : m_fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.rawPosition = f.position;
        // A new finger is reported as Began even if it was already lifted. As gone is set only in
        // the other branch, a tap shorter than a frame gives Began now and Ended in the next
        // frame.
        if (f.began) {
            t.phase = TouchPhase::Began;
            f.began = false;
            f.changed_s = now;
        } else {
            t.deltaPosition = f.position - f.reported;
            // Time runs from the last change, not the last frame: a finger that began at 1.0 s,
            // rested at 1.1 and moved at 1.2 reports about 0.1, then 0.2.
            t.deltaTime = static_cast<float>(now - f.changed_s);
            if (f.lifted)
                t.phase = f.cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
            else if (t.deltaPosition != Vector2::zero)
                t.phase = TouchPhase::Moved;
            else
                t.phase = TouchPhase::Stationary;
            if (t.phase != TouchPhase::Stationary) f.changed_s = now;
            // An ended finger stays in the list until the next BeginFrame erases it, so its end is
            // reported exactly once.
            f.gone = f.lifted;
        }
        f.reported = f.position;
        m_frame.touches.push_back(t);
    }

    // The screen is the tap button: "Tap" is held while a finger is on it.
    bool fingerOn = false;
    for (const Touch& t : m_frame.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) fingerOn = true;
    // A copy is used so that a touch does not alter what SetButton stored for "Tap".
    std::map<std::string, bool, std::less<>> held = m_buttons;
    if (fingerOn)
        held["Tap"] = true;
    else if (held.find("Tap") == held.end() && m_frame.buttonHeld.count("Tap"))
        held["Tap"] = false;
    // Only the states at two frame starts are compared, so a press and release between them yields
    // neither down nor up.
    for (const auto& [name, on] : held) {
        auto was = m_frame.buttonHeld.find(name);
        const bool before = was != m_frame.buttonHeld.end() && was->second;
        m_frame.buttonDown[name] = on && !before;
        m_frame.buttonUp[name] = !on && before;
    }
    for (const auto& [name, on] : held) m_frame.buttonHeld[name] = on;

    for (int i = 0; i < 7; ++i) {
        m_frame.mouseDown[i] = m_mouse[i] && !m_frame.mouseHeld[i];
        m_frame.mouseUp[i] = !m_mouse[i] && m_frame.mouseHeld[i];
        // The held value must be replaced last, since both lines above compare with the previous
        // frame's.
        m_frame.mouseHeld[i] = m_mouse[i];
    }
    m_frame.mousePosition = m_mousePosition;
    // Keys stay in m_keys after release, so each one is visited every frame and its down and up
    // flags last only one frame.
    for (const auto& [key, held] : m_keys) {
        auto was = m_frame.keyHeld.find(key);
        const bool before = was != m_frame.keyHeld.end() && was->second;
        m_frame.keyDown[key] = held && !before;
        m_frame.keyUp[key] = !held && before;
        m_frame.keyHeld[key] = held;
    }
    // Axes give one frame's value.
    m_frame.axes = std::move(m_axes);
    // A moved-from map has an unspecified content; clearing it makes sure no axis value carries
    // over.
    m_axes.clear();
}

}  // namespace Engine
