#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

float Graphic::effectiveAlpha() const { return color.a * CanvasGroup::Resolve(gameObject()).alpha; }

bool Graphic::IsShown() const {
    if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return false;
    if (!canvas() || !rectTransform()) return false;
    for (Mask* m : GetComponents<Mask>()) {
        if (m->enabled() && !m->showMaskGraphic) return false;
    }
    return true;
}

bool Graphic::PassesMasks(const Vector3& worldPoint) const {
    const Transform* t = transform();
    for (t = t ? t->parent() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (Mask* m : go->GetComponents<Mask>()) {
            if (m->MaskEnabled() && !m->Contains(worldPoint)) return false;
        }
        for (RectMask2D* m : go->GetComponents<RectMask2D>()) {
            if (m->enabled() && go->activeInHierarchy() && !m->Contains(worldPoint)) return false;
        }
    }
    return true;
}

bool Graphic::ContainsWorldPoint(const Vector3& worldPoint) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Vector3 local = transform()->InverseTransformPoint(worldPoint);
    return rt->rect().Contains(Vector2(local.x, local.y)) && PassesMasks(worldPoint);
}

}  // namespace Engine
