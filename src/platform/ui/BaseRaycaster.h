#pragma once
// Something pointer casts go through (a canvas's GraphicRaycaster). Enabled
// raycasters of a runtime are the ones EventSystem::RaycastAll asks, in the
// order they were enabled.

#include <climits>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RaycastResult.h"

namespace Engine {

class Camera;
class PointerEventData;

class BaseRaycaster : public Behaviour {
public:
    ~BaseRaycaster() override;

    // Appends the hits of the pointer's cast (its screen position, or its
    // world ray when set).
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    // This raycaster's hits at a screen position (pixels), sorted as the
    // event system sorts them (the top one first); none while it is not
    // active and enabled.
    std::vector<RaycastResult> RaycastAt(const Vector2& screenPosition);
    // The camera its screen positions belong to (null: screen pixels directly).
    virtual Camera* eventCamera() const = 0;
    // Hits of raycasters with higher priorities sort first.
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }
    // The outermost raycaster above it (itself when none): depths compare only
    // within one root.
    BaseRaycaster* rootRaycaster() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    BaseRaycaster() = default;
};

}  // namespace Engine
