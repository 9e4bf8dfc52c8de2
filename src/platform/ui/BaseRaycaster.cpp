/*
 * Ties a raycaster's enabled state to the event system's list, and answers casts at a single point
 * outside the frame's pointer handling. RaycastAt runs the subclass's Raycast on a temporary
 * event, then sorts the hits with the comparison RaycastAll uses, which itself calls
 * rootRaycaster.
 */
#include "platform/ui/BaseRaycaster.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

BaseRaycaster::~BaseRaycaster() = default;

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
    const Transform* t = transform();
    // The walk goes on to the top, so the last match wins: with enabled raycasters on parent and
    // grandparent, the grandparent's is returned.
    for (t = t ? t->parent() : nullptr; t; t = t->parent()) {
        for (BaseRaycaster* r : t->gameObject()->GetComponents<BaseRaycaster>()) {
            if (r->isActiveAndEnabled()) {
                root = r;
                break;
            }
        }
    }
    return root;
}

std::vector<RaycastResult> BaseRaycaster::RaycastAt(const Vector2& screenPosition) {
    std::vector<RaycastResult> hits;
    if (!isActiveAndEnabled()) return hits;
    PointerEventData pointer(EventSystem::current());
    pointer.position = screenPosition;
    Raycast(pointer, hits);
    EventSystem::SortRaycastResults(hits);
    return hits;
}

void BaseRaycaster::OnEnable() { EventSystem::AddRaycaster(this); }

void BaseRaycaster::OnDisable() { EventSystem::RemoveRaycaster(this); }

}  // namespace Engine
