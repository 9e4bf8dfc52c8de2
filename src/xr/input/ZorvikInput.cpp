/*
 * Serves input reads from fields that are filled at most once per frame on demand. The accessors
 * go through Adjusted(), which runs Update() when the stored frame number is not the current one,
 * and fall back to the engine when there is no singleton. Update() has two paths: a plain copy of
 * the engine's state outside AR, and a rebuild from the filtered touch list in AR. The tap, mouse
 * and fire flags are separate fields because the engine can report them differently outside AR.
 */
#include "xr/input/ZorvikInput.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikInput, "Zorvik.ZorvikInput");

namespace Zorvik {

namespace {
// The registered input, or null: the accessors then read the engine. A read
// before the singleton's own update of the frame copies the frame's input
// first, so that no reader sees the previous frame's.
const ZorvikInput* Adjusted() {
    if (!ZorvikInput::exists()) return nullptr;
    ZorvikInput* z = ZorvikInput::instance();
    // Update() stores the frame number, so later reads in the same frame skip the copy. The
    // initial -1 matches no real frame, which makes the first read copy.
    if (z->m_copiedFrame != Engine::Time::frameCount()) z->Update();
    return z;
}
}  // namespace

Engine::Touch ZorvikInput::GetTouch(int index) {
    // Valid indexes run from 0 to touchCount() - 1. Anything else throws std::out_of_range from
    // at(), and so does a negative index, because the cast turns it into a huge unsigned value.
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedTouches.at(static_cast<std::size_t>(index));
    return Engine::Input::GetTouch(index);
}

int ZorvikInput::touchCount() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedTouchCount;
    return Engine::Input::touchCount();
}

// Returns by value, so each call copies the list; a caller that loops over it should keep the
// result in a local.
std::vector<Engine::Touch> ZorvikInput::touches() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedTouches;
    return Engine::Input::touches();
}

Engine::Vector3 ZorvikInput::mousePosition() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedMousePosition;
    return Engine::Input::mousePosition();
}

bool ZorvikInput::GetButtonDownTap() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedButtonDownTap;
    return Engine::Input::GetButtonDown(TAP_INPUT);
}
bool ZorvikInput::GetButtonTap() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedButtonTap;
    return Engine::Input::GetButton(TAP_INPUT);
}
bool ZorvikInput::GetButtonUpTap() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedButtonUpTap;
    return Engine::Input::GetButtonUp(TAP_INPUT);
}
bool ZorvikInput::GetMouseButtonDown0() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedMouseButtonDown0;
    return Engine::Input::GetMouseButtonDown(0);
}
bool ZorvikInput::GetMouseButton0() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedMouseButton0;
    return Engine::Input::GetMouseButton(0);
}
bool ZorvikInput::GetMouseButtonUp0() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedMouseButtonUp0;
    return Engine::Input::GetMouseButtonUp(0);
}
bool ZorvikInput::GetButtonDownFire1() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedButtonDownFire1;
    return Engine::Input::GetButtonDown(FIRE_INPUT);
}
bool ZorvikInput::GetButtonFire1() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedButtonFire1;
    return Engine::Input::GetButton(FIRE_INPUT);
}
bool ZorvikInput::GetButtonUpFire1() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedButtonUpFire1;
    return Engine::Input::GetButtonUp(FIRE_INPUT);
}
float ZorvikInput::GetMouseDeltaX() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedMouseDelta.x;
    return Engine::Input::GetAxis(MOUSE_X_INPUT);
}
float ZorvikInput::GetMouseDeltaY() {
    if (const ZorvikInput* z = Adjusted()) return z->AdjustedMouseDelta.y;
    return Engine::Input::GetAxis(MOUSE_Y_INPUT);
}

void ZorvikInput::Update() {
    // Stamped before the AR check because the path outside AR returns early; without the stamp
    // there, each accessor call would copy everything again.
    m_copiedFrame = Engine::Time::frameCount();
    if (!ZorvikDynamicReality::isAR()) {
        AdjustedTouchCount = Engine::Input::touchCount();
        AdjustedTouches = Engine::Input::touches();
        AdjustedMousePosition = Engine::Input::mousePosition();
        AdjustedButtonDownTap = Engine::Input::GetButtonDown(TAP_INPUT);
        AdjustedButtonTap = Engine::Input::GetButton(TAP_INPUT);
        AdjustedButtonUpTap = Engine::Input::GetButtonUp(TAP_INPUT);
        AdjustedMouseButtonDown0 = Engine::Input::GetMouseButtonDown(0);
        AdjustedMouseButton0 = Engine::Input::GetMouseButton(0);
        AdjustedMouseButtonUp0 = Engine::Input::GetMouseButtonUp(0);
        AdjustedButtonDownFire1 = Engine::Input::GetButtonDown(FIRE_INPUT);
        AdjustedButtonFire1 = Engine::Input::GetButton(FIRE_INPUT);
        AdjustedButtonUpFire1 = Engine::Input::GetButtonUp(FIRE_INPUT);
        // Outside AR the movement comes from the engine's axes, while the AR path subtracts touch
        // positions, so the two may differ in scale.
        AdjustedMouseDelta =
            Engine::Vector2(Engine::Input::GetAxis(MOUSE_X_INPUT), Engine::Input::GetAxis(MOUSE_Y_INPUT));
        return;
    }
    // In AR the strips along the top and bottom edges hold the phone; touches
    // there are nobody's input, and the first touch left is tap and pointer.
    AdjustedTouchCount = 0;
    // The loop below only ever sets these to true, so last frame's values must be cleared first.
    AdjustedButtonDownTap = AdjustedButtonTap = AdjustedButtonUpTap = false;
    setDelta = false;
    AdjustedTouchesList.clear();
    const float height = static_cast<float>(Engine::Screen::height());
    for (const Engine::Touch& touch : Engine::Input::touches()) {
        const float y = touch.position.y;
        // With a height of 2000 each strip is 50 high: y below 50 or above 1950 is dropped, and
        // exactly 50 or 1950 is kept. A height of zero skips the test, so no touch is dropped.
        if (height > 0 && (y > height - Y_PERCENT_AREA_TO_IGNORE * height || y < Y_PERCENT_AREA_TO_IGNORE * height))
            continue;
        AdjustedTouchesList.push_back(touch);
        // The touch was appended just above, so a size of 1 marks the first one kept. Later
        // touches add to the list and the count but never drive the buttons or the pointer.
        if (AdjustedTouchesList.size() == 1) {
            switch (touch.phase) {
                case Engine::TouchPhase::Began:
                    AdjustedButtonDownTap = true;
                    AdjustedButtonTap = true;
                    break;
                // The held flag stays false on the frame of the lift, whereas the frame of the
                // touch down reports both down and held.
                case Engine::TouchPhase::Ended:
                    AdjustedButtonUpTap = true;
                    break;
                case Engine::TouchPhase::Moved:
                    setDelta = true;
                    AdjustedButtonTap = true;
                    break;
                case Engine::TouchPhase::Stationary:
                case Engine::TouchPhase::Canceled:
                    AdjustedButtonTap = true;
                    break;
            }
        }
        ++AdjustedTouchCount;
    }
    AdjustedTouches = AdjustedTouchesList;
    // With no touch left the pointer stays at its last position instead of jumping to the origin.
    // The check also protects front(), which must not be called on an empty vector.
    if (AdjustedTouchCount > 0) {
        const Engine::Vector2 p = AdjustedTouches.front().position;
        AdjustedMousePosition = Engine::Vector3(p.x, p.y, 0);
    }
    // In AR the left mouse button and fire are copies of the tap flags, so all three report the
    // same press.
    AdjustedMouseButtonDown0 = AdjustedButtonDownFire1 = AdjustedButtonDownTap;
    AdjustedMouseButton0 = AdjustedButtonFire1 = AdjustedButtonTap;
    AdjustedMouseButtonUp0 = AdjustedButtonUpFire1 = AdjustedButtonUpTap;
    // Movement is reported only for a touch in the Moved phase. If the pointer was last at (100,
    // 100) and a new finger lands at (500, 300), the result is (0, 0) and not a jump of (400,
    // 200). The new position is still stored as the previous one, so the drag is measured from
    // where the finger landed.
    AdjustedMouseDelta = setDelta ? Engine::Vector2(AdjustedMousePosition.x - PreviousAdjustedMousePosition.x,
                                                    AdjustedMousePosition.y - PreviousAdjustedMousePosition.y)
                                  : Engine::Vector2(0, 0);
    PreviousAdjustedMousePosition = AdjustedMousePosition;
}

}  // namespace Zorvik
