/*
 * Answers separately whether an element clips at the moment and whether a world point falls in its
 * rectangle; Contains looks at neither the enabled state nor the graphic, so a caller that needs
 * both asks MaskEnabled too.
 */
#include "platform/ui/Mask.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Engine::Mask, "Engine.Mask", Engine::Field("showMaskGraphic", &Engine::Mask::showMaskGraphic));

namespace Engine {

Mask::~Mask() = default;

bool Mask::MaskEnabled() const {
    if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return false;
    // One enabled graphic is enough; with none, or with all of them disabled, the mask counts as
    // off.
    for (Graphic* g : GetComponents<Graphic>()) {
        if (g->enabled()) return true;
    }
    return false;
}

bool Mask::Contains(const Vector3& worldPoint) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return false;
    const Vector3 local = transform()->InverseTransformPoint(worldPoint);
    return rt->rect().Contains(Vector2(local.x, local.y));
}

}  // namespace Engine
