#pragma once
// The record of one pointer: where it is, what it hovers, presses and drags,
// and the hit of its last cast. An input module keeps one per pointer and
// reuses it frame after frame.
//
// A pointer is cast at `position` (screen pixels) through each raycaster's
// event camera; when `worldRay` is set, raycasters cast that world-space ray
// instead (a controller's ray, a ray from a moved head), and screen positions
// of the hits come from their event cameras.

#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/ui/BaseEventData.h"
#include "platform/ui/RaycastResult.h"

namespace Engine {

class Camera;

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

    using BaseEventData::BaseEventData;

    // The object the pointer is over (entered), and every object it is inside
    // of, from that object up.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;

    // The object that took the press (a down handler, or a click handler
    // above the hit), the last such one, and the raw hit at the press.
    Ref<GameObject> pointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool eligibleForClick = false;
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0;
    int clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;
    std::optional<Ray> worldRay;

    // The camera of the current hit's raycaster (null for overlays or no hit).
    Camera* enterEventCamera() const;
    // The camera of the press's raycaster.
    Camera* pressEventCamera() const;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

    void Reset() override;
};

}  // namespace Engine
