/*
 * Works on a rectangle's two corner offsets: the getters subtract offsetMin from offsetMax, and
 * the size setters write back offsetMax alone. A null rectangle measures 0 and ignores changes.
 */
#include "foundation/RectTransformExt.h"

#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Zorvik {

float RectTransformExt::GetWidth(const Engine::RectTransform* rect) {
    return rect ? rect->offsetMax().x - rect->offsetMin().x : 0.0f;
}

float RectTransformExt::GetHeight(const Engine::RectTransform* rect) {
    return rect ? rect->offsetMax().y - rect->offsetMin().y : 0.0f;
}

void RectTransformExt::SetWidth(Engine::RectTransform* rect, float width) {
    if (!rect) return;
    const Engine::Vector2 min = rect->offsetMin();
    const Engine::Vector2 max = rect->offsetMax();
    // With offsetMin.x 10 and offsetMax (50, 30), a width of 100 writes (110, 30); max.y is passed
    // through so the height stays.
    rect->SetOffsetMax(Engine::Vector2(min.x + width, max.y));
}

void RectTransformExt::SetHeight(Engine::RectTransform* rect, float height) {
    if (!rect) return;
    const Engine::Vector2 min = rect->offsetMin();
    const Engine::Vector2 max = rect->offsetMax();
    rect->SetOffsetMax(Engine::Vector2(max.x, min.y + height));
}

void RectTransformExt::Move(Engine::RectTransform* rect, float dx, float dy) {
    if (!rect) return;
    const Engine::Vector2 d(dx, dy);
    // Both corners get the same shift, so the size is unchanged.
    const Engine::Vector2 min = rect->offsetMin() + d;
    const Engine::Vector2 max = rect->offsetMax() + d;
    rect->SetOffsetMin(min);
    rect->SetOffsetMax(max);
}

void RectTransformExt::FullSize(Engine::RectTransform* rect) {
    if (!rect) return;
    rect->transform()->SetLocalScale(Engine::Vector3(1.0f, 1.0f, 1.0f));
    const Engine::Rect parent = rect->parentRect();
    // Left settles the horizontal axis only; the Top call is needed for the vertical one.
    rect->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Left, 0.0f, parent.width);
    rect->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Top, 0.0f, parent.height);
}

}  // namespace Zorvik
