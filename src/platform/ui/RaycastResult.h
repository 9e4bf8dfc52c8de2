#pragma once
// One hit of a pointer cast: what was hit, by which raycaster, and the keys
// the event system sorts hits by (EventSystem::RaycastAll).

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class BaseRaycaster;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    // Along the ray from its origin (0 for screen overlays).
    float distance = 0;
    // Its place in the raycaster's list.
    float index = 0;
    // Draw order within its canvas: higher draws later (on top).
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    // The display of the camera; always 0 here.
    int displayIndex = 0;

    bool isValid() const { return module && gameObject; }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace Engine
