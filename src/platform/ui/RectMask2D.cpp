/*
 * Shrinks the element's rectangle by its padding and tests world points against the result in the
 * element's local space.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Engine::RectMask2D, "Engine.RectMask2D", Engine::Field("padding", &Engine::RectMask2D::padding));

namespace Engine {

RectMask2D::~RectMask2D() = default;

Rect RectMask2D::clipRect() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    const Rect r = rt->rect();
    // A rectangle from (-50, -25) to (50, 25) with padding (10, 5, 20, 5) is cut to x from -40 to
    // 30 and y from -20 to 20.
    return Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
}

bool RectMask2D::Contains(const Vector3& worldPoint) const {
    if (!GetComponent<RectTransform>()) return false;
    const Vector3 local = transform()->InverseTransformPoint(worldPoint);
    const Rect clip = clipRect();
    // Padding larger than the rectangle leaves nothing inside.
    if (clip.width <= 0.0f || clip.height <= 0.0f) return false;
    return clip.Contains(Vector2(local.x, local.y));
}

}  // namespace Engine
